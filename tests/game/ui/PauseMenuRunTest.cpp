// The pause menu through the headless game, pressed with scripted taps: the Curvy fixture rolls the ball through
// a diamond with a short push forward (3.2 s to 3.8 s), so at the pause the ball is coasting and the score holds
// the diamond's points. The pause button takes taps from 3 s on; the menu's buttons 0.2 s to 0.6 s after it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../../support/HeadlessRun.h"
#include "game/core/GameData.h"

namespace {

using testing_support::FixturePath;
using testing_support::RunGame;
using testing_support::RunResult;

constexpr double PAUSE_AT = 3.9;
constexpr double FRAME = 1.0 / 60.0;

// Runs Curvy for `seconds` with these taps (game time, button name) and the push forward.
RunResult RunCurvy(double seconds, const std::vector<std::pair<double, std::string>>& taps) {
  nlohmann::json script = nlohmann::json::array();
  for (const auto& [t, button] : taps) script.push_back({{"t", t}, {"button", button}});
  const std::string file = testing_support::MakeTempDir() + "/taps.json";
  std::ofstream(file) << script.dump();
  return RunGame({"--headless", "--scene", "Curvy", "--content", FixturePath("levels"), "--tilt",
                  FixturePath("tilt/push-forward.json"), "--taps", file, "--seconds", std::to_string(seconds),
                  "--events", "--report", "-"});
}


double Distance(const nlohmann::json& a, const nlohmann::json& b) {
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) sum += std::pow(a[i].get<double>() - b[i].get<double>(), 2.0);
  return std::sqrt(sum);
}

TEST(PauseMenuRun, AfterResumeTheClockAndTheBallHoldStillUntilTheMenuHasGone1Point6SecondsLater) {
  const double resumeAt = PAUSE_AT + 0.3;
  const std::vector<std::pair<double, std::string>> taps = {{PAUSE_AT, "BtnPause"}, {resumeAt, "BtnResume"}};
  const RunResult paused = RunCurvy(PAUSE_AT + 0.05, taps);
  const RunResult closing = RunCurvy(resumeAt + 1.55, taps);
  const RunResult resumed = RunCurvy(resumeAt + 1.8, taps);
  const RunResult ticked = RunCurvy(resumeAt + 1.6 + 1.1, taps);
  for (const RunResult* run : {&paused, &closing, &resumed, &ticked}) ASSERT_EQ(run->exitCode, 0) << run->err;

  const auto atPause = paused.Report();
  const auto beforeHidden = closing.Report();
  const auto afterHidden = resumed.Report();
  EXPECT_EQ(beforeHidden["screen"], "pause");
  EXPECT_LT(Distance(beforeHidden["ball"]["position"], atPause["ball"]["position"]), 1e-4) << "held still";
  EXPECT_EQ(beforeHidden["game"]["time"], atPause["game"]["time"]);

  const std::vector<double> hidden = resumed.EventTimes("OnPauseMenuHidden");
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_NEAR(hidden[0] - resumeAt, 1.6, 2.5 * FRAME);
  EXPECT_EQ(afterHidden["screen"], "none");
  EXPECT_GT(Distance(afterHidden["ball"]["position"], atPause["ball"]["position"]), 0.1) << "rolling on";
  EXPECT_EQ(afterHidden["game"]["time"], atPause["game"]["time"]);
  EXPECT_EQ(ticked.Report()["game"]["time"], atPause["game"]["time"].get<int>() - 1)
      << "the clock ticks a full second after the menu has gone";
}

// A level started directly seeds its lives afresh at every load, so lives lost before a restart show in the
// in-process tests (PauseMenuTest); here the lives only must not change.
TEST(PauseMenuRun, RestartReloadsTheLevelBehindTheWhiteScreenWithTheStartScoreAndTheLives) {
  const double restartAt = PAUSE_AT + 0.4;
  const std::vector<std::pair<double, std::string>> taps = {{PAUSE_AT, "BtnPause"}, {restartAt, "BtnRestart"}};
  const RunResult before = RunCurvy(restartAt, taps);
  const RunResult after = RunCurvy(restartAt + 3.0, taps);
  ASSERT_EQ(before.exitCode, 0) << before.err;
  ASSERT_EQ(after.exitCode, 0) << after.err;

  const auto attempt = before.Report()["game"];
  ASSERT_EQ(attempt["score"], 50 + 100) << "the diamond was taken";
  const std::vector<double> loads = after.EventTimes("OnJustBeforeLoadingLevel");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_NEAR(loads[0] - restartAt, 1.0, 2.5 * FRAME) << "after the white screen has faded in";
  EXPECT_EQ(after.EventTimes("OnLevelNameHiding").size(), 2u) << "the level started again";
  EXPECT_TRUE(after.EventTimes("OnPauseMenuHidden").empty());

  const auto report = after.Report();
  EXPECT_EQ(report["scene"], "Curvy");
  EXPECT_EQ(report["screen"], "none");
  EXPECT_EQ(report["game"]["score"], 50) << "the diamond's points went with the attempt";
  EXPECT_EQ(report["game"]["lives"], attempt["lives"]);
  EXPECT_EQ(report["game"]["time"], 30);
  EXPECT_LT(report["ball"]["position"][2].get<double>(), 1.0) << "back at the start";
  EXPECT_FALSE(report["audio"]["paused"].get<bool>());
}

TEST(PauseMenuRun, CalibrateRaisesOnCalibrateAndTheButtonRestsForASecond) {
  const double calibrateAt = PAUSE_AT + 0.5;
  const RunResult run = RunCurvy(calibrateAt + 2.0, {{PAUSE_AT, "BtnPause"},
                                                     {calibrateAt, "BtnCalibrate"},
                                                     {calibrateAt + 0.5, "BtnCalibrate"},
                                                     {calibrateAt + 1.2, "BtnCalibrate"}});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<double> calibrations = run.EventTimes("OnCalibrate");
  ASSERT_EQ(calibrations.size(), 2u) << run.err;
  EXPECT_NEAR(calibrations[0], calibrateAt, 1.5 * FRAME);
  EXPECT_NEAR(calibrations[1], calibrateAt + 1.2, 1.5 * FRAME);
  EXPECT_NE(run.err.find("on 'BtnCalibrate' did nothing: it is not interactable"), std::string::npos) << run.err;
  EXPECT_EQ(run.Report()["screen"], "pause");
}

TEST(PauseMenuRun, RateRecordsTheStorePageAndTheGameStaysPaused) {
  const RunResult run = RunCurvy(PAUSE_AT + 6.0, {{PAUSE_AT, "BtnPause"}, {PAUSE_AT + 0.6, "BtnRate"}});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto report = run.Report();
  EXPECT_EQ(report["urlsOpened"], nlohmann::json::array({game::GameData::STORE_PAGE_URL}));
  EXPECT_EQ(report["screen"], "pause");
  EXPECT_EQ(report["game"]["time"], 30) << "no tick in the six seconds since the pause";
  EXPECT_EQ(report["audio"]["paused"], true);
  EXPECT_TRUE(run.EventTimes("OnPauseMenuHidden").empty());
}

// Main menu leaves the level through the white screen for the title screen, whose intro plays again.
TEST(PauseMenuRun, MainMenuGoesBackToTheTitleScreen) {
  const RunResult run = RunCurvy(PAUSE_AT + 4.0, {{PAUSE_AT, "BtnPause"}, {PAUSE_AT + 0.7, "BtnStartScreen"}});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto report = run.Report();
  EXPECT_TRUE(report["errors"].empty()) << report["errors"];
  EXPECT_EQ(run.EventTimes("OnBackToStartScreen").size(), 1u);
  EXPECT_EQ(report["scene"], "StartScreen");
  EXPECT_EQ(report["startScreen"]["state"], "intro");
  EXPECT_EQ(report["ball"], nullptr) << "the level's persistent objects went with it";
}

}  // namespace
