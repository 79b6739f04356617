// The whole game in one headless run: from the title through the tutorial, all 31 levels and the ending, back
// to the title, steered by the autopilot as a player would, with no error on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/HeadlessRun.h"
#include "game/core/GameData.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::RunGame;

TEST(WholeGame, TheAutopilotPlaysFromTheTitleThroughEveryLevelAndTheEndingBackToTheTitle) {
  // A long run finds when the ending hands back to the title...
  const auto first = RunGame({"--headless", "--autopilot", "--seconds", "1500", "--data-dir", MakeTempDir(), "--events"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::vector<double> returns = first.EventTimes("OnBackToStartScreen");
  ASSERT_FALSE(returns.empty()) << "the ending was never reached";
  const double back = returns.front();
  int exits = 0;
  for (double t : first.EventTimes("OnExit")) exits += t < back;
  EXPECT_EQ(exits, static_cast<int>(game::GameData::levelVOs().size())) << "every level once, in one go";
  for (double t : first.EventTimes("OnGameOver")) EXPECT_GT(t, back) << "no game over on the way";
  ASSERT_EQ(first.EventTimes("OnLoadingEndGame").size() >= 1, true);
  EXPECT_LT(first.EventTimes("OnLoadingEndGame").front(), back);

  // ...and the same run, stopped just after it, reports the whole game.
  const auto run = RunGame({"--headless", "--autopilot", "--seconds", std::to_string(back + 3.0), "--data-dir",
                            MakeTempDir(), "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto report = run.Report();
  EXPECT_EQ(report["scene"], "StartScreen");
  EXPECT_EQ(report["run"]["levelsCompleted"], exits);
  EXPECT_GT(report["run"]["finalScore"].get<int>(), 0);
  EXPECT_TRUE(report["errors"].empty()) << report["errors"];
  EXPECT_EQ(report["services"]["achievements"][game::GameData::ACHIEVEMENT_THE_COMPLETIONIST]["unlocked"], true);
}

}  // namespace
