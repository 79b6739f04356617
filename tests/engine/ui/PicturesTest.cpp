// The pictures made in code, and content naming one that does not exist.
#include "engine/ui/Pictures.h"

#include <gtest/gtest.h>

#include "../../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"

namespace engine::ui {
namespace {

// Asks for every listed picture by name and checks that it has pixels and that a second request
// returns the same object. Names under the icon prefix are also judged by their alpha, to catch an
// icon that came out blank or as a filled square. The second test goes through content instead and
// expects an unknown picture to fail the whole object with a single logged error.
TEST(Pictures, EveryPictureIsMadeAndIconsAreShapesOnTransparency) {
  ASSERT_GE(PictureNames().size(), 12u);
  for (const std::string& name : PictureNames()) {
    const Picture* p = FindPicture(name);
    ASSERT_NE(p, nullptr) << name;
    ASSERT_FALSE(p->pixels.empty()) << name;
    EXPECT_EQ(FindPicture(name), p) << "made once";
    if (name.rfind("Pictures/Icons/", 0) != 0) continue;
    int opaque = 0, clear = 0;
    // Every fourth byte from index 3 is a pixel's alpha. Half-transparent edge pixels count as
    // neither, so the two sums need not reach the total.
    for (std::size_t i = 3; i < p->pixels.pixels.size(); i += 4) {
      opaque += p->pixels.pixels[i] == 255;
      clear += p->pixels.pixels[i] == 0;
    }
    const int total = p->pixels.width * p->pixels.height;
    EXPECT_GT(opaque, total / 12) << name << ": the shape covers a fair part";
    EXPECT_GT(clear, total / 3) << name << ": around it is transparent";
    EXPECT_EQ(p->pixels.At(0, 0)[3], 0) << name;
  }
  EXPECT_EQ(FindPicture("Pictures/Icons/Nope"), nullptr);
  EXPECT_TRUE(FindPicture("Pictures/Noise")->pixelated);
}

TEST(Pictures, AnUnknownPictureInContentIsAnErrorNamingFileAndField) {
  Engine engine;
  engine.SetAssets(std::make_unique<Assets>(
      engine, std::vector<std::filesystem::path>{testing_support::FixturePath("content")}));
  engine.StartEmptyScene("Empty");
  // The error log is shared by the whole process, so it is emptied first to make the count of one
  // mean this call alone.
  ClearLoggedErrors();
  EXPECT_EQ(engine.Instantiate("Test/BadPicture"), nullptr);
  ASSERT_EQ(LoggedErrors().size(), 1u);
  const std::string& error = LoggedErrors()[0];
  EXPECT_NE(error.find("BadPicture.json"), std::string::npos) << error;
  EXPECT_NE(error.find("'picture'"), std::string::npos) << error;
  EXPECT_NE(error.find("Pictures/Icons/Nope"), std::string::npos) << error;
  ClearLoggedErrors();
}

}  // namespace
}  // namespace engine::ui
