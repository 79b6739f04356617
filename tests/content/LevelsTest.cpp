// Every level of the table is in the built-in content and plays as intended: the autopilot, tilting as a player
// would, reaches the exit with time left, takes pick-ups on the way and never falls, at 30, 60 and 120 frames a
// second; the bold run is long enough to be worth the level's points while leaving a first attempt room; and
// every run reaches the exit at the very game time recorded in tests/fixtures/levels/autopilot-exits.json (the
// engine is deterministic, so a change that was meant to leave play alone must not move an exit by a frame), whatever
// the player's stored settings: the autopilot steers the physics, not the player's taste.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/HeadlessRun.h"
#include "game/core/GameData.h"

namespace {

using game::GameData;
using game::LevelVO;

struct Timeline {
  double clockStart = -1.0;  // when the HUD clock started
  bool tutorialEnded = false;  // the clock started with the tutorial's end
  double exit = -1.0;        // the first arrival at the exit
  int pickUps = 0;           // before the exit
  int falls = 0;             // before the exit
  bool gameOver = false;     // before the exit
};

Timeline Read(const testing_support::RunResult& run) {
  Timeline t;
  for (const std::string& line : run.Lines("event ")) {
    const std::size_t afterTime = line.find(' ', 6);
    const std::size_t afterName = line.find(' ', afterTime + 1);
    const std::string name = line.substr(afterTime + 1, afterName - afterTime - 1);
    const double at = std::strtod(line.c_str() + 6, nullptr);
    if (t.exit >= 0.0) break;
    if ((name == "OnLevelNameHidden" || name == "OnTutorialEnd") && t.clockStart < 0.0) {
      t.clockStart = at;
      t.tutorialEnded = name == "OnTutorialEnd";
    }
    else if (name == "OnExit") t.exit = at;
    else if (name == "OnCollectibleCollision") ++t.pickUps;
    else if (name == "OnDeathPlaneCollision") ++t.falls;
    else if (name == "OnGameOver") t.gameOver = true;
  }
  return t;
}

// The recorded exit time of a level at a frame rate; negative when there is no record.
double RecordedExit(const std::string& levelId, int fps) {
  static const nlohmann::json record = [] {
    std::ifstream in(testing_support::FixturePath("levels/autopilot-exits.json"));
    std::stringstream text;
    text << in.rdbuf();
    const auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
  }();
  const auto level = record.find(levelId);
  if (level == record.end() || !level->contains(std::to_string(fps))) return -1.0;
  return (*level)[std::to_string(fps)].get<double>();
}

// The autopilot's run of a level at a frame rate, with the events and the report, and more arguments.
testing_support::RunResult RunAutopilot(const LevelVO& level, int fps, const std::vector<std::string>& more = {}) {
  std::vector<std::string> args{"--headless", "--scene", level.levelId(), "--autopilot", "--fps", std::to_string(fps),
                                "--seconds", std::to_string(level.startTime() + 6), "--events", "--report", "-"};
  args.insert(args.end(), more.begin(), more.end());
  return testing_support::RunGame(args);
}

class Level : public ::testing::TestWithParam<int> {};

TEST_P(Level, TheBoldRunReachesTheExitInItsTimeWindowAtEveryFrameRate) {
  const LevelVO& level = GameData::levelVOs()[static_cast<std::size_t>(GetParam())];
  const std::filesystem::path scene =
      std::filesystem::path(TILTSCAPE_BUILD_DIR) / "content" / "scenes" / (level.levelId() + ".json");
  ASSERT_TRUE(std::filesystem::exists(scene)) << "every level of the table is in the content: " << scene;
  const bool tutorial = GetParam() == 0;
  for (const int fps : {30, 60, 120}) {
    SCOPED_TRACE(level.levelId() + " at " + std::to_string(fps) + " fps");
    const auto run = RunAutopilot(level, fps);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Timeline t = Read(run);
    ASSERT_GE(t.exit, 0.0) << "the exit is reached";
    EXPECT_FALSE(t.gameOver) << "with time left on the clock";
    EXPECT_EQ(t.falls, 0) << "the bold run never falls";
    EXPECT_GE(t.pickUps, 3) << "pick-ups on the way";
    ASSERT_GE(t.clockStart, 0.0);
    EXPECT_EQ(t.tutorialEnded, tutorial) << "the tutorial level's clock waits for its tutorial, no other's";
    // Seconds elapsed on the clock: it ticks once a full second after its start.
    const int elapsed = static_cast<int>(std::floor(t.exit - t.clockStart + 1e-6));
    const double shortest = 0.6 * std::min(level.bestTime(), level.startTime());
    EXPECT_GE(elapsed, shortest) << "long enough to be worth the level's points";
    EXPECT_LE(elapsed, level.startTime() - 4) << "a first attempt has room";
    const double recorded = RecordedExit(level.levelId(), fps);
    ASSERT_GE(recorded, 0.0) << "the exit time is recorded (scripts/record-level-exits)";
    EXPECT_NEAR(t.exit, recorded, 1e-6) << "the same exit at the same game time as recorded; re-record with "
                                           "scripts/record-level-exits only when play was meant to change";
  }
}

// Every setting away from its default at once, at both ends of the sensitivity.
TEST_P(Level, TheAutopilotReachesTheRecordedExitWhateverThePlayersSettings) {
  const LevelVO& level = GameData::levelVOs()[static_cast<std::size_t>(GetParam())];
  const std::map<std::string, int> extremes[] = {
      {{"tiltscape_tilt_sensitivity", 50}, {"tiltscape_invert_up_down", 1}, {"tiltscape_invert_left_right", 1},
       {"tiltscape_music_volume", 0}, {"tiltscape_effects_volume", 0}, {"tiltscape_show_frame_rate", 1},
       {"tiltscape_fullscreen", 1}, {"tiltscape_key_tilt_up", 26 /* W */}, {"tiltscape_key_calibrate", 26}},
      {{"tiltscape_tilt_sensitivity", 200}, {"tiltscape_music_volume", 30}, {"tiltscape_effects_volume", 100}},
  };
  for (const auto& stored : extremes) {
    SCOPED_TRACE(level.levelId() + " at sensitivity " + std::to_string(stored.at("tiltscape_tilt_sensitivity")));
    const auto run = RunAutopilot(level, 60, {"--data-dir", testing_support::MakeDataDir(stored)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto report = run.Report();
    EXPECT_EQ(report["settings"]["tiltscape_tilt_sensitivity"], stored.at("tiltscape_tilt_sensitivity"))
        << "the run read the stored settings";
    EXPECT_LE(report["audio"]["musicVolume"].get<double>(), 0.5 * stored.at("tiltscape_music_volume") / 100.0 + 1e-6)
        << "the music at most at its full level times the player's volume";
    const Timeline t = Read(run);
    ASSERT_GE(t.exit, 0.0) << "the exit is reached";
    EXPECT_EQ(t.falls, 0);
    EXPECT_NEAR(t.exit, RecordedExit(level.levelId(), 60), 1e-6) << "the same exit at the same game time";
  }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, Level,
                         ::testing::Range(0, static_cast<int>(GameData::levelVOs().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "_" +
                                  GameData::levelVOs()[static_cast<std::size_t>(info.param)].levelId();
                         });

}  // namespace
