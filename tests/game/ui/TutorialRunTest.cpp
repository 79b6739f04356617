// The tutorial through the headless game, pressed with scripted taps by the paths "Tutorial/BtnCalibrate" and
// "Tutorial/BtnExit", and played by the autopilot: the clock of the first level starts only when it has closed.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../../support/HeadlessRun.h"

namespace {

using testing_support::RunGame;
using testing_support::RunResult;

constexpr double FRAME = 1.0 / 60.0;
constexpr double CALIBRATE_AT = 3.6;        // it takes taps from 3.5 s
// The 0.05 s over the 1.25 s keeps the tap clear of the frame in which the button turns on. The
// taps fall at 3.6 s and 4.9 s, and the end is due at 6.4 s.
constexpr double EXIT_AT = CALIBRATE_AT + 1.3;  // 1.25 s after calibrate
constexpr double END_AT = EXIT_AT + 1.5;

// Writes the taps as a JSON array of time and button, then plays the scene with them. The
// temporary stream closes at the end of its statement, so the file is complete before the game
// reads it.
RunResult RunTutorial(double seconds, const std::vector<std::pair<double, std::string>>& taps) {
  nlohmann::json script = nlohmann::json::array();
  for (const auto& [t, button] : taps) script.push_back({{"t", t}, {"button", button}});
  const std::string file = testing_support::MakeTempDir() + "/taps.json";
  std::ofstream(file) << script.dump();
  return RunGame({"--headless", "--scene", "LevelTutorial", "--taps", file, "--seconds", std::to_string(seconds),
                  "--events", "--report", "-"});
}

TEST(TutorialRun, CalibrateAndExitEndTheTutorial1Point5SecondsLaterAndTheClockStartsAfterIt) {
  const std::vector<std::pair<double, std::string>> taps = {{CALIBRATE_AT, "Tutorial/BtnCalibrate"},
                                                            {EXIT_AT, "Tutorial/BtnExit"}};
  // Two runs with the same taps stop on either side of the first tick. The tutorial ends at 6.4 s
  // and the tick is due at 7.4 s, so the runs last 7.3 s and 7.5 s.
  const RunResult beforeTick = RunTutorial(END_AT + 0.9, taps);
  const RunResult afterTick = RunTutorial(END_AT + 1.1, taps);
  for (const RunResult* run : {&beforeTick, &afterTick}) ASSERT_EQ(run->exitCode, 0) << run->err;

  const std::vector<std::string> events = afterTick.Lines("event ");
  ASSERT_FALSE(events.empty());
  EXPECT_NE(events.front().find(" OnTutorialStart"), std::string::npos) << "first: " << events.front();
  const std::vector<double> ends = afterTick.EventTimes("OnTutorialEnd");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_NEAR(ends[0], END_AT, 2.5 * FRAME);
  EXPECT_TRUE(afterTick.EventTimes("OnCalibrate").empty()) << "the tutorial's calibration raises no OnCalibrate";

  EXPECT_EQ(beforeTick.Report()["game"]["time"], 60) << "the clock waits a full second after the tutorial";
  EXPECT_EQ(afterTick.Report()["game"]["time"], 59);
  EXPECT_EQ(afterTick.Report()["errors"].size(), 0u);
}

TEST(TutorialRun, WithoutTheExitTapTheTutorialStaysAndTheClockNeverStarts) {
  // 20 s is far beyond the 6.4 s at which the tutorial would have ended with the exit tap, so a
  // clock that started by itself would show.
  const RunResult run = RunTutorial(20.0, {{CALIBRATE_AT, "Tutorial/BtnCalibrate"}});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.EventTimes("OnTutorialEnd").empty());
  EXPECT_EQ(run.Report()["game"]["time"], 60);
  EXPECT_EQ(run.Report()["exitReached"], false);
}

TEST(TutorialRun, TheAutopilotPressesTheTutorialsStepsAndThenRollsToTheExit) {
  const RunResult run = RunGame({"--headless", "--scene", "LevelTutorial", "--autopilot", "--seconds", "13.5",
                                 "--events", "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<double> ends = run.EventTimes("OnTutorialEnd");
  ASSERT_FALSE(ends.empty());
  // Calibrate as soon as it takes taps (3.5 s), the exit 1.25 s later, the end 1.5 s after that.
  EXPECT_NEAR(ends[0], 3.5 + 1.25 + 1.5, 6 * FRAME);
  const std::vector<double> exits = run.EventTimes("OnExit");
  ASSERT_FALSE(exits.empty());
  // The ball can reach the exit only after the tutorial has let go of it.
  EXPECT_GT(exits[0], ends[0]);
  EXPECT_TRUE(run.Report()["exitReached"]);
  // The clock counts whole seconds from the tutorial's end, so the fraction is dropped: an end at
  // 6.25 s and an exit at 11.0 s would give 4, not 4.75.
  EXPECT_EQ(run.Report()["game"]["timeElapsed"], static_cast<int>(std::floor(exits[0] - ends[0])))
      << "the clock ticked from the tutorial's end to the exit";
}

}  // namespace
