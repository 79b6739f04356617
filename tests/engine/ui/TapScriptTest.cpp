// Reading scripted taps.
#include "engine/ui/TapScript.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../../support/HeadlessRun.h"

namespace engine::ui {
namespace {

std::string Write(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string path = dir + "/" + name;
  std::ofstream(path) << text;
  return path;
}

TEST(TapScript, LoadsTapsSortedByTime) {
  const std::string dir = testing_support::MakeTempDir();
  std::string error;
  const auto taps = LoadTaps(Write(dir, "taps.json", R"([{"t": 2, "button": "B"}, {"t": 0.5, "button": "A"}])"), &error);
  ASSERT_TRUE(taps) << error;
  ASSERT_EQ(taps->size(), 2u);
  EXPECT_EQ((*taps)[0].button, "A");
  EXPECT_DOUBLE_EQ((*taps)[0].t, 0.5);
  EXPECT_EQ((*taps)[1].button, "B");
}

TEST(TapScript, BadFilesNameTheFileAndTheFault) {
  const std::string dir = testing_support::MakeTempDir();
  const std::pair<const char*, const char*> cases[] = {
      {"[{\"t\": 1, \"button\": \"A\"", "not valid JSON"},
      {"{\"t\": 1}", "must hold a list"},
      {"[{\"t\": 1}]", "entry 1"},
      {"[{\"t\": -1, \"button\": \"A\"}]", "\"t\" must be a number"},
      {"[{\"t\": \"soon\", \"button\": \"A\"}]", "\"t\" must be a number"},
      {"[{\"t\": 1, \"button\": 3}]", "\"button\" must be an object name"},
      {"[{\"t\": 1, \"button\": \"A\", \"x\": 2}]", "unknown key 'x'"},
  };
  int i = 0;
  for (const auto& [text, fault] : cases) {
    const std::string path = Write(dir, "bad" + std::to_string(i++) + ".json", text);
    std::string error;
    EXPECT_FALSE(LoadTaps(path, &error)) << text;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(fault), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(LoadTaps(dir + "/missing.json", &error));
  EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
}

TEST(TapScript, ABadTapsFileStopsTheRunBeforeItStarts) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string path = Write(dir, "taps.json", "[{\"t\": 1}]");
  const auto run = testing_support::RunGame({"--headless", "--taps", path});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
}

}  // namespace
}  // namespace engine::ui
