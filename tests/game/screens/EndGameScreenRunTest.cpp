// The closing scene through the headless game with the autopilot, and the report's totals of a whole run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/HeadlessRun.h"

namespace {

using testing_support::FixturePath;
using testing_support::RunGame;
using testing_support::RunResult;

TEST(EndGameScreenRun, TheAutopilotLeavesTheEndingByExitOnceItTakesTaps) {
  const RunResult run = RunGame({"--headless", "--scene", "EndGame", "--autopilot", "--seconds", "12", "--events",
                                 "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<double> returns = run.EventTimes("OnBackToStartScreen");
  ASSERT_EQ(returns.size(), 1u) << run.out;
  // Exit takes taps about 8 s in; the white then takes 1 s to cover the screen.
  EXPECT_GT(returns[0], 8.0);
  EXPECT_LT(returns[0], 10.0);
  const nlohmann::json report = run.Report();
  EXPECT_EQ(report["services"]["achievements"]["TILTSCAPE_AC_00012"]["unlocked"], true);
  EXPECT_NE(run.err.find("(fireworks1)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("(fireworks0)"), std::string::npos) << run.err;
  EXPECT_TRUE(report["errors"].empty()) << report["errors"];
}

TEST(EndGameScreenRun, TheReportCountsTheWholeRun) {
  // "Narrow" of the fixtures drops into its exit at once; started on its own, Continue plays it again.
  const RunResult run = RunGame({"--headless", "--scene", "Narrow", "--content", FixturePath("levels"), "--autopilot",
                                 "--seconds", "30", "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json report = run.Report();
  ASSERT_TRUE(report.contains("run")) << report.dump(2);
  const nlohmann::json& totals = report["run"];
  EXPECT_GE(totals["levelsCompleted"].get<int>(), 2) << "Continue went on to a second play";
  EXPECT_EQ(totals["levelsCompleted"], report["events"].value("OnExit", 0));
  EXPECT_EQ(totals["livesLost"], report["events"].value("OnPlayerLifeLost", 0));
  EXPECT_EQ(totals["finalScore"], report["game"]["score"]);
}

}  // namespace
