// The results through the headless game: a level whose ball drops into the exit at once ("Narrow" of the level
// fixtures), scripted taps, and the report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../../support/HeadlessRun.h"

namespace {

using testing_support::FixturePath;
using testing_support::MakeTempDir;
using testing_support::RunGame;
using testing_support::RunResult;

std::string WriteTaps(const std::string& json) {
  const std::string path = MakeTempDir() + "/taps.json";
  std::ofstream(path) << json;
  return path;
}


TEST(EndLevelScreenRun, TheRowsCountOneAfterAnotherAndTheTotalOnScreenIsTheScore) {
  const RunResult run = RunGame({"--headless", "--scene", "Narrow", "--content", FixturePath("levels"), "--seconds",
                                 "7", "--events", "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<double> exits = run.EventTimes("OnExit");
  ASSERT_EQ(exits.size(), 1u);
  // Three bursts of counting steps, each about a second long, with the rows' pauses between them.
  const std::vector<double> steps = run.EventTimes("OnCalculation");
  ASSERT_FALSE(steps.empty());
  std::vector<std::pair<double, double>> bursts{{steps.front(), steps.front()}};
  for (double t : steps) {
    if (t - bursts.back().second > 0.25) bursts.push_back({t, t});
    bursts.back().second = t;
  }
  ASSERT_EQ(bursts.size(), 3u);
  EXPECT_NEAR(bursts[0].first, exits[0] + 1.0, 0.05) << "counting starts a second after the exit";
  for (const auto& [from, to] : bursts) EXPECT_NEAR(to - from, 1.0, 0.05);
  EXPECT_NEAR(bursts[1].first - bursts[0].second, 0.5, 0.05);
  EXPECT_NEAR(bursts[2].first - bursts[1].second, 0.5, 0.05);

  const auto report = run.Report();
  EXPECT_EQ(report["screen"], "results");
  const int score = report["game"]["score"];
  EXPECT_EQ(score, 50 + 30 * 250 + 3000 + 2000);  // seeded 50; best time 30 s; no death; the level's points
  EXPECT_EQ(report["results"]["total"], std::to_string(score) + "pt");
  EXPECT_EQ(report["results"]["rows"], (nlohmann::json{"00:30 - 00:00 = 0s", "0pt", "0pt"}));
  EXPECT_EQ(report["game"]["time"], 20) << "the clock never started";
}

TEST(EndLevelScreenRun, ContinueInADirectStartReplaysTheLevel) {
  const RunResult run = RunGame({"--headless", "--scene", "Narrow", "--content", FixturePath("levels"), "--seconds",
                                 "4.5", "--taps", WriteTaps(R"([{"t": 2.5, "button": "EndLevelScreen/BtnContinue"}])"),
                                 "--events", "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("'EndLevelScreen/BtnContinue': clicked"), std::string::npos) << run.err;
  EXPECT_EQ(run.EventTimes("OnJustBeforeLoadingLevel").size(), 1u);
  EXPECT_EQ(run.EventTimes("OnExit").size(), 2u) << "the replayed level ends again";
  const auto report = run.Report();
  EXPECT_EQ(report["scene"], "Narrow");
  EXPECT_EQ(report["game"]["rewardedVideoLevelCounter"], 1);
}

// The autopilot presses Continue at once: six completions of the level, then the house video plays to its end.
TEST(EndLevelScreenRun, TheAutopilotPressesOnAndTheSixthContinuePlaysTheVideo) {
  const RunResult run = RunGame({"--headless", "--scene", "Narrow", "--content", FixturePath("levels"), "--autopilot",
                                 "--seconds", "25", "--events", "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<double> loads = run.EventTimes("OnJustBeforeLoadingLevel");
  const std::vector<double> videos = run.EventTimes("OnRewardedVideoComplete");
  ASSERT_GE(loads.size(), 6u);
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_GT(videos[0], loads[4]) << "after the fifth reload";
  EXPECT_LT(videos[0], loads[5]) << "before the sixth";
  EXPECT_GT(loads[5] - loads[4], 5.0) << "the clip plays to its end";
  const auto report = run.Report();
  EXPECT_EQ(report["ads"]["videosWatched"], 1);
  EXPECT_EQ(report["ads"]["videosClosedEarly"], 0);
}

// Without --scene the run starts on the title, whose Continue goes on with the saved game.
TEST(EndLevelScreenRun, ContinueOnTheTitleGoesOnWithTheSavedGameAndContinueMovesOn) {
  const std::string data = MakeTempDir();
  std::ofstream(data + "/settings.json")
      << R"({"gyrolundo_lives": 3, "gyrolundo_score": 1000, "gyrolundo_lastlevelind": 25})";
  // The title's Continue takes taps from 6.5 s; the level then starts after the white screen's second.
  const RunResult run = RunGame({"--headless", "--content", FixturePath("levels"), "--data-dir", data, "--seconds",
                                 "12", "--taps",
                                 WriteTaps(R"([{"t": 7.0, "button": "Menu/BtnContinue"},
                                               {"t": 10.5, "button": "EndLevelScreen/BtnContinue"}])"),
                                 "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto report = run.Report();
  EXPECT_EQ(report["scene"], "Enemies");
  EXPECT_EQ(report["game"]["lastLevelInd"], 26);
  EXPECT_EQ(report["game"]["lives"], 3);
  EXPECT_EQ(report["game"]["score"], 1000 + 30 * 250 + 3000 + 2000) << "the total carries into the next level";
}

// A saved game continued from the title whose stored lives are 2: after a game over the checkpoint level comes
// back with 6 lives and the stored score.
TEST(EndLevelScreenRun, AGameOverAfterContinuingASavedGameReloadsItsCheckpointWithSixLives) {
  const std::string data = MakeTempDir();
  std::ofstream(data + "/settings.json")
      << R"({"gyrolundo_lives": 2, "gyrolundo_score": 777, "gyrolundo_lastlevelind": 7})";
  const RunResult run = RunGame({"--headless", "--data-dir", data, "--seconds", "52", "--taps",
                                 WriteTaps(R"([{"t": 8, "button": "BtnContinue"}])"), "--events", "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.EventTimes("OnGameOver").size(), 1u) << "Hollow's clock runs out with the ball left at its start";
  const auto report = run.Report();
  EXPECT_EQ(report["scene"], "Hollow");
  EXPECT_EQ(report["settings"]["gyrolundo_lives"], 6);
  EXPECT_EQ(report["game"]["lives"], 6);
  EXPECT_EQ(report["game"]["score"], 777);
  EXPECT_EQ(report["game"]["gameOver"], false) << "the reloaded level runs";
}

}  // namespace
