// Headless runs of the games service's view scenes: the report names the view that is open and what it shows
// comes from the service, and a scripted tap on its close button closes it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../support/HeadlessRun.h"

namespace {

TEST(ReportServicesView, NamesTheOpenViewUntilItsCloseButtonIsTapped) {
  struct Case {
    const char* scene;  // opens its view half a second in
    const char* taps;
    nlohmann::json view;
  };
  const Case cases[] = {
      {"GamesServiceLeaderboard", "[]", "leaderboard"},
      {"GamesServiceAchievements", "[]", "achievements"},
      {"GamesServiceLeaderboard", R"([{"t": 1.0, "button": "BtnCloseLeaderboard"}])", nullptr},
      {"GamesServiceAchievements", R"([{"t": 1.0, "button": "BtnCloseAchievements"}])", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.taps);
    const std::string taps = testing_support::MakeTempDir() + "/taps.json";
    std::ofstream(taps) << c.taps;
    const auto run = testing_support::RunGame({"--headless", "--scene", c.scene, "--content",
                                               testing_support::FixturePath("content"), "--seconds", "2", "--taps",
                                               taps, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto report = run.Report();
    EXPECT_EQ(report["servicesView"], c.view);
    EXPECT_TRUE(report["errors"].empty()) << report["errors"];
    // The scene's own score: fifth behind four rivals of the local field.
    if (std::string(c.scene) == "GamesServiceLeaderboard") {
      EXPECT_EQ(report["services"]["leaderboards"].begin()->at(4)["player"], true);
    }
  }
}

}  // namespace
