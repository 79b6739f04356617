// The HUD through the headless game: level fixtures started directly by their level names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../support/HeadlessRun.h"

namespace {

using testing_support::FixturePath;
using testing_support::RunGame;
using testing_support::RunResult;

// Runs whole levels in the headless game and checks the HUD from outside, through the event lines
// and the final JSON report. RunLevel starts one scene from the level fixtures for a set number of
// seconds, and EventTime finds when an event first came and with what payload. The tests then
// compare those times and the closing game state with sums worked out from the clock, the lives
// and the pick-ups.
RunResult RunLevel(const std::string& scene, double seconds) {
  return RunGame({"--headless", "--scene", scene, "--content", FixturePath("levels"), "--seconds",
                  std::to_string(seconds), "--events", "--report", "-"});
}

// The game time of the first "event <t> <name>[ payload]" line of that event, or -1.
double EventTime(const RunResult& run, const std::string& name, std::string* payload = nullptr) {
  for (const std::string& line : run.Lines("event ")) {
    // "event " is six characters long, so the search from index 6 finds the space after the time.
    // In "event 28.0 OnGameOver TIME_UP" that is index 10, the name fills 11 to 20 and the payload
    // starts at 22.
    const std::size_t afterTime = line.find(' ', 6);
    const std::size_t afterName = line.find(' ', afterTime + 1);
    // Without a payload afterName is npos; the length is then huge and substr stops at the end of
    // the line, so the name still comes out whole.
    if (line.substr(afterTime + 1, afterName - afterTime - 1) != name) continue;
    if (payload) *payload = afterName == std::string::npos ? "" : line.substr(afterName + 1);
    return std::strtod(line.c_str() + 6, nullptr);
  }
  // An event that never came thus fails the time checks, as -1 is far from every expected time.
  return -1.0;
}

// The clock starts at 3 s and ticks at 4, 5 and so on to 10 s, which makes seven ticks. The extra
// half second keeps the end of the run away from a tick.
TEST(InGameUIRun, TheClockStartsThreeSecondsInAndCountsDownOncePerSecond) {
  const RunResult run = RunLevel("TheHallway", 10.5);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NEAR(EventTime(run, "OnLevelNameHiding"), 1.0, 0.1);
  EXPECT_NEAR(EventTime(run, "OnLevelNameHidden"), 3.0, 0.1);
  const auto game = run.Report()["game"];
  EXPECT_EQ(game["time"], 25 - 7);
  EXPECT_EQ(game["timeElapsed"], 7);
  EXPECT_EQ(game["lives"], 5);
  EXPECT_EQ(game["score"], 50);
  EXPECT_EQ(game["lastLevelInd"], 19);
}

TEST(InGameUIRun, TheClockRunningOutIsGameOverWithTimeUp) {
  // The game over is due at 28 s, so two seconds remain in which a second one would show up in the
  // count.
  const RunResult run = RunLevel("Workout", 30);  // 25 s on the clock
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string reason;
  EXPECT_NEAR(EventTime(run, "OnGameOver", &reason), 3.0 + 25.0, 0.15);
  EXPECT_EQ(reason, "TIME_UP");
  const auto report = run.Report();
  EXPECT_EQ(report["events"]["OnGameOver"], 1);
  EXPECT_EQ(report["game"]["time"], 0);
  EXPECT_EQ(report["game"]["gameOver"], true);
}

// Five lives mean five falls: the first four each raise a life-lost event, the fifth raises the
// game over instead.
TEST(InGameUIRun, TheLastLifeLostIsGameOverWithoutALifeLostEvent) {
  const RunResult run = RunLevel("Relax", 8);  // respawns below the death plane: lost once a second
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto report = run.Report();
  EXPECT_EQ(report["events"]["OnDeathPlaneCollision"], 5);
  EXPECT_EQ(report["events"]["OnPlayerLifeLost"], 4);
  EXPECT_EQ(report["events"]["OnGameOver"], 1);
  std::string reason;
  EventTime(run, "OnGameOver", &reason);
  EXPECT_EQ(reason, "NO_MORE_LIVES");
  EXPECT_EQ(report["game"]["lives"], 0);
  EXPECT_EQ(report["game"]["gameOver"], true);
  EXPECT_EQ(report["game"]["noDeath"], false);
  // Nothing after the game over: the last life lost raised no life-lost event.
  const std::vector<std::string> lines = run.Lines("event ");
  bool over = false;
  for (const std::string& line : lines) {
    if (line.find(" OnGameOver") != std::string::npos) {
      over = true;
    } else if (over) {
      EXPECT_EQ(line.find("OnPlayerLifeLost"), std::string::npos) << line;
    }
  }
}

TEST(InGameUIRun, PickUpsAtTheStartCountUpWithinHalfASecond) {
  // The same level is run twice because a report only shows the state at the end of a run: 0.2 s
  // falls inside the half-second count-up, 0.7 s after it.
  const RunResult early = RunLevel("QuendarsLaw", 0.2);
  const RunResult run = RunLevel("QuendarsLaw", 0.7);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto report = run.Report();
  EXPECT_EQ(report["events"]["OnCollectibleCollision"], 3);
  EXPECT_EQ(report["game"]["time"], 30 + 10);
  EXPECT_EQ(report["game"]["score"], 50 + 100 + 500);
  const auto midway = early.Report()["game"];
  EXPECT_LT(midway["score"].get<int>(), 650) << "counted up, not added at once";
  EXPECT_LT(midway["time"].get<int>(), 40);
}

}  // namespace
