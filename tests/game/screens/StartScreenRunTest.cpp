// The title through the headless game: a run without --scene starts there, the autopilot presses Continue or
// New Game as there is a game to continue or not, and a title short of letters is refused naming its scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../support/HeadlessRun.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::RunGame;

TEST(StartScreenRun, ARunWithoutASceneOpensOnTheTitleWithContinueDisabledOnAFirstRun) {
  const auto run = RunGame({"--headless", "--seconds", "9", "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto report = run.Report();
  EXPECT_EQ(report["scene"], "StartScreen");
  EXPECT_EQ(report["startScreen"]["state"], "menu");
  EXPECT_EQ(report["startScreen"]["interactable"]["BtnContinue"], false);
  EXPECT_EQ(report["startScreen"]["interactable"]["BtnNewGame"], true);
  EXPECT_EQ(report["settings"], (nlohmann::json{{"gyrolundo_lives", 10}, {"gyrolundo_score", 0}}));
  EXPECT_EQ(report["audio"]["song"], "song3");
  EXPECT_EQ(report["ads"]["bannerShown"], true);
}

struct AutopilotCase {
  const char* what;
  const char* settings;  // the stored settings before the run ("" for none)
  const char* pressed;   // what the autopilot presses on the title
  const char* scene;     // where the run is after it
};

TEST(StartScreenRun, TheAutopilotContinuesASavedGameAndStartsANewOneOtherwise) {
  const AutopilotCase cases[] = {
      {"first run", "", "BtnNewGame", "LevelTutorial"},
      {"saved game", R"({"gyrolundo_lives": 4, "gyrolundo_score": 900, "gyrolundo_lastlevelind": 7})", "BtnContinue",
       "Hollow"},
  };
  for (const AutopilotCase& c : cases) {
    const std::string data = MakeTempDir();
    if (*c.settings) std::ofstream(data + "/settings.json") << c.settings;
    const auto run = RunGame({"--headless", "--autopilot", "--data-dir", data, "--seconds", "9", "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << c.what << run.err;
    EXPECT_NE(run.err.find(std::string("Autopilot: pressed ") + c.pressed), std::string::npos) << c.what << run.err;
    EXPECT_EQ(run.Report()["scene"], c.scene) << c.what;
  }
}

TEST(StartScreenRun, ATitleWithoutItsNineLettersIsRefusedNamingTheScene) {
  const std::string content = MakeTempDir();
  std::filesystem::create_directories(content + "/scenes");
  std::ofstream(content + "/scenes/ShortTitle.json") << R"({"objects": [{"name": "Canvas",
      "components": [{"type": "Canvas"}],
      "children": [{"name": "Title", "components": [{"type": "RectTransform"}, {"type": "GameTitle"}],
        "children": [{"name": "T", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "T"}]},
                     {"name": "I", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "I"}]}]}]}]})";
  const auto run = RunGame({"--headless", "--content", content, "--scene", "ShortTitle", "--seconds", "1"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("ShortTitle.json"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("needs 9 letters"), std::string::npos) << run.err;
}

}  // namespace
