// Controller mappings from a file: this platform's lines are added, other platforms' are skipped, and a
// malformed line refuses the whole file with its name, line number and fault.
#include "engine/platform/ControllerMappings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../../support/HeadlessRun.h"

namespace engine {
namespace {

constexpr const char* kGuid = "03000000de280000ff11000001000000";
constexpr const char* kOtherGuid = "03000000de280000ff11000002000000";

struct ControllerMappingsTest : ::testing::Test {
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
  std::string Write(const std::string& text) {
    const std::string path = testing_support::MakeTempDir() + "/gamecontrollerdb.txt";
    std::ofstream(path) << text;
    return path;
  }
  // Whether SDL maps the GUID as the named controller (it makes up mappings of its own for some GUIDs).
  bool Mapped(const char* guid, const std::string& name) {
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    const bool named = mapping && std::string(mapping).find("," + name + ",") != std::string::npos;
    SDL_free(mapping);
    return named;
  }
};

TEST_F(ControllerMappingsTest, ThisPlatformsLinesAreAddedOthersSkipped) {
  const std::string file = Write(std::string("# pads\n\n") + kGuid +
                                 ",Test Pad,a:b0,b:b1,leftx:a0,lefty:a1~,dpup:h0.1,+righty:+a3,platform:Linux,\n" +
                                 kOtherGuid + ",Other Pad,a:b0,platform:Windows,\r\n");
  std::string error;
  const std::optional<int> added = AddControllerMappings(file, &error);
  ASSERT_TRUE(added) << error;
  EXPECT_EQ(*added, 1);
  EXPECT_TRUE(Mapped(kGuid, "Test Pad"));
  EXPECT_FALSE(Mapped(kOtherGuid, "Other Pad"));
}

TEST_F(ControllerMappingsTest, AMalformedLineRefusesTheFileNamingTheLineAndTheFault) {
  struct Case {
    std::string line;
    std::string fault;
  };
  const Case cases[] = {
      {"just a name", "expected \"GUID,name,element:binding,...\""},
      {"0300xyz,Pad,a:b0,platform:Linux,", "'0300xyz' is not a GUID of 32 hexadecimal digits"},
      {std::string(kOtherGuid) + ",,a:b0,platform:Linux,", "the controller has no name"},
      {std::string(kOtherGuid) + ",Pad,a=b0,platform:Linux,", "'a=b0' is not element:binding"},
      {std::string(kOtherGuid) + ",Pad,a:button0,platform:Linux,", "'button0' is not a binding of 'a'"},
      {std::string(kOtherGuid) + ",Pad,dpup:h0,platform:Linux,", "'h0' is not a binding of 'dpup'"},
  };
  for (const Case& c : cases) {
    const std::string file = Write("# pads\n" + c.line + "\n");
    std::string error;
    EXPECT_FALSE(AddControllerMappings(file, &error)) << c.line;
    EXPECT_EQ(error, file + ":2: malformed controller mapping: " + c.fault +
                         (c.fault.find("is not a binding") != std::string::npos ? " (b3, a1, +a2, a5~, h0.4)" : ""))
        << c.line;
  }
  // The good line before a bad one is not added either.
  const std::string file = Write(std::string(kOtherGuid) + ",Pad,a:b0,platform:Linux,\n" + kOtherGuid + ",Pad,x\n");
  std::string error;
  EXPECT_FALSE(AddControllerMappings(file, &error));
  EXPECT_FALSE(Mapped(kOtherGuid, "Pad"));
  EXPECT_FALSE(AddControllerMappings(file + ".absent", &error));
  EXPECT_EQ(error, file + ".absent: cannot be read");
}

}  // namespace
}  // namespace engine
