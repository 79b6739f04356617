// Every level attempt is recorded into replays/ of the data folder, and `tiltscape --replay FILE` plays it back to
// the very report the original run gave at the attempt's end: game fields, exit and ball exactly. The best attempt
// of a level is kept; a replay of other content, or a damaged one, is refused before anything starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/HeadlessRun.h"
#include "game/core/GameData.h"

namespace {

using game::GameData;
using testing_support::RunGame;

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Seconds(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9f", t);
  return text;
}

// The report fields the game decides: the scene, the game time, the game state and the ball.
void ExpectSamePlay(const nlohmann::json& replayed, const nlohmann::json& original) {
  for (const char* field : {"scene", "time", "game", "ball"}) EXPECT_EQ(replayed[field], original[field]) << field;
}

class LevelReplay : public ::testing::TestWithParam<int> {};

TEST_P(LevelReplay, TheAutopilotsAttemptPlaysBackToTheReportOfItsEnd) {
  const game::LevelVO& level = GameData::levelVOs()[static_cast<std::size_t>(GetParam())];
  const std::string data = testing_support::MakeTempDir();
  const auto recorded = RunGame({"--headless", "--scene", level.levelId(), "--autopilot", "--seconds",
                                 std::to_string(level.startTime() + 6), "--events", "--data-dir", data});
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  const std::vector<double> exits = recorded.EventTimes("OnExit");
  ASSERT_FALSE(exits.empty()) << "the autopilot reaches the exit";
  // The first attempt reached the exit; a second one (Continue plays the level again) cannot beat its time.
  const std::filesystem::path best = std::filesystem::path(data) / "replays" / (level.levelId() + ".best.replay");
  ASSERT_TRUE(std::filesystem::exists(best)) << best;
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data) / "replays" / (level.levelId() + ".last.replay")));
  EXPECT_LT(std::filesystem::file_size(best), 200u * 1024u) << "a small file";

  const auto replayed = RunGame({"--headless", "--replay", best.string(), "--events", "--report", "-"});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_NE(replayed.err.find("played to its end as recorded"), std::string::npos) << replayed.err;
  const nlohmann::json report = replayed.Report();
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ(replayed.EventTimes("OnExit"), std::vector<double>{exits.front()}) << "the same exit at the same time";

  // The original run, stopped at the attempt's end, reports the same.
  const auto original = RunGame({"--headless", "--scene", level.levelId(), "--autopilot", "--seconds",
                                 Seconds(report["time"].get<double>()), "--report", "-"});
  ASSERT_EQ(original.exitCode, 0) << original.err;
  ExpectSamePlay(report, original.Report());
  EXPECT_EQ(report["exitReached"], original.Report()["exitReached"]);
  EXPECT_TRUE(report["exitReached"].get<bool>());
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelReplay, ::testing::Range(0, static_cast<int>(GameData::levelVOs().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "_" +
                                  GameData::levelVOs()[static_cast<std::size_t>(info.param)].levelId();
                         });

TEST(Replay, AnAttemptAfterOthersInTheSameRunPlaysBackToTheRunsEnd) {
  // Continue plays the level again: the third attempt starts with the ball the first two rolled, and the run ends
  // in it.
  const std::string data = testing_support::MakeTempDir();
  const auto run = RunGame({"--headless", "--scene", "Workout", "--autopilot", "--seconds", "40", "--events",
                            "--report", "-", "--data-dir", data});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.EventTimes("OnExit").size(), 2u) << "two attempts reached the exit before the third";
  const std::filesystem::path last = std::filesystem::path(data) / "replays" / "Workout.last.replay";
  const auto replayed = RunGame({"--headless", "--replay", last.string(), "--report", "-"});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  ExpectSamePlay(replayed.Report(), run.Report());
  EXPECT_FALSE(replayed.Report()["exitReached"].get<bool>()) << "the report counts the replayed attempt's exits";
}

TEST(Replay, EveryLevelsAttemptOfAWholeRunFromTheTitlePlaysBackExactly) {
  // Deep in a run a level follows others, whose bodies the physics world held before its own: each attempt still
  // plays back, in a fresh engine, to its recorded end.
  const std::string data = testing_support::MakeTempDir();
  const auto run = RunGame({"--headless", "--autopilot", "--seconds", "900", "--data-dir", data});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const game::LevelVO& level : GameData::levelVOs()) {
    const std::filesystem::path last =
        std::filesystem::path(data) / "replays" / (level.levelId() + ".last.replay");
    ASSERT_TRUE(std::filesystem::exists(last)) << "the run played " << level.levelId();
    const auto replayed = RunGame({"--headless", "--replay", last.string()});
    EXPECT_EQ(replayed.exitCode, 0) << level.levelId() << ": " << replayed.err;
    EXPECT_NE(replayed.err.find("played to its end as recorded"), std::string::npos)
        << level.levelId() << ": " << replayed.err;
  }
}

TEST(Replay, AnAttemptLeftByRestartEndsAsTheLevelLoadsAgain) {
  const std::string data = testing_support::MakeTempDir();
  const std::string taps = data + "/taps.json";
  std::ofstream(taps) << R"([{"t": 3.5, "button": "BtnPause"}, {"t": 4.0, "button": "PauseMenu/BtnRestart"}])";
  const auto run = RunGame({"--headless", "--scene", "Workout", "--autopilot", "--taps", taps, "--seconds", "7",
                            "--events", "--report", "-", "--data-dir", data});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.EventTimes("OnPauseMenuRequest").size(), 1u);
  const std::filesystem::path replays = std::filesystem::path(data) / "replays";
  // The restart drops the attempt's points and loads the level after its fade: neither attempt reached the exit and
  // both kept the level's start score, so the first stays the best.
  const auto left = RunGame({"--headless", "--replay", (replays / "Workout.best.replay").string(), "--report", "-"});
  ASSERT_EQ(left.exitCode, 0) << left.err;
  EXPECT_NE(left.err.find("played to its end as recorded"), std::string::npos) << left.err;
  const double restartedAt = left.Report()["time"].get<double>();
  EXPECT_GT(restartedAt, 4.0);
  EXPECT_LT(restartedAt, 6.0);
  const auto original = RunGame({"--headless", "--scene", "Workout", "--autopilot", "--taps", taps, "--seconds",
                                 Seconds(restartedAt), "--report", "-"});
  ExpectSamePlay(left.Report(), original.Report());
  // The attempt after the restart, with the ball the first one rolled, to the run's end.
  const auto after = RunGame({"--headless", "--replay", (replays / "Workout.last.replay").string(), "--report", "-"});
  ASSERT_EQ(after.exitCode, 0) << after.err;
  ExpectSamePlay(after.Report(), run.Report());
}

TEST(Replay, AWorseAttemptLeavesTheBestInPlaceAndBecomesTheLast) {
  const std::string data = testing_support::MakeTempDir();
  const std::filesystem::path replays = std::filesystem::path(data) / "replays";
  ASSERT_EQ(
      RunGame({"--headless", "--scene", "Workout", "--autopilot", "--seconds", "20", "--data-dir", data}).exitCode, 0);
  const std::string best = Read(replays / "Workout.best.replay");
  ASSERT_FALSE(best.empty());
  // Lying flat, the ball never gets to the exit.
  const auto worse = RunGame({"--headless", "--scene", "Workout", "--seconds", "5", "--data-dir", data});
  ASSERT_EQ(worse.exitCode, 0) << worse.err;
  EXPECT_EQ(Read(replays / "Workout.best.replay"), best);
  const auto last = RunGame({"--headless", "--replay", (replays / "Workout.last.replay").string(), "--report", "-"});
  ASSERT_EQ(last.exitCode, 0) << last.err;
  EXPECT_FALSE(last.Report()["exitReached"].get<bool>());
  EXPECT_NEAR(last.Report()["time"].get<double>(), 5.0, 1e-6) << "the flat attempt, to the run's end";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(replays), std::filesystem::directory_iterator()), 2)
      << "one level, two files: older attempts do not pile up";
}

TEST(Replay, OtherContentOrADamagedFileIsRefusedBeforeTheRunStarts) {
  const std::string data = testing_support::MakeTempDir();
  const std::filesystem::path file = std::filesystem::path(data) / "replays" / "Workout.best.replay";
  ASSERT_EQ(
      RunGame({"--headless", "--scene", "Workout", "--autopilot", "--seconds", "17", "--data-dir", data}).exitCode, 0);

  const std::string mod = testing_support::MakeTempDir();
  std::filesystem::create_directories(std::filesystem::path(mod) / "scenes");
  std::ofstream(std::filesystem::path(mod) / "scenes" / "Extra.json") << "{}";
  const auto otherContent = RunGame({"--headless", "--replay", file.string(), "--content", mod});
  EXPECT_EQ(otherContent.exitCode, 2);
  EXPECT_NE(otherContent.err.find("replay '" + file.string() + "' was recorded on other content"), std::string::npos)
      << otherContent.err;

  const std::string bytes = Read(file);
  const std::filesystem::path cut = std::filesystem::path(data) / "cut.replay";
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 100);
  const auto damaged = RunGame({"--headless", "--replay", cut.string()});
  EXPECT_EQ(damaged.exitCode, 2);
  EXPECT_NE(damaged.err.find("replay '" + cut.string() + "' cannot be played: it ends early"), std::string::npos)
      << damaged.err;

  const auto mixed = RunGame({"--headless", "--replay", file.string(), "--autopilot"});
  EXPECT_EQ(mixed.exitCode, 2);
  EXPECT_NE(mixed.err.find("does not go with --autopilot"), std::string::npos) << mixed.err;
}

TEST(Replay, SettingsChangedDuringTheAttemptPlayBackAndTheWatchersStoredSettingsStayAsTheyAre) {
  const std::string data = testing_support::MakeTempDir();
  const std::string tilt = data + "/tilt.json", taps = data + "/taps.json";
  std::ofstream(tilt) << R"([{"t": 0, "a": [0.05, 0.25, -0.97]}, {"t": 9, "a": [-0.2, 0.2, -0.96]}])";
  // In the pause menu the player opens the settings and turns the sensitivity up to 150 %, then plays on.
  std::ofstream(taps) << R"([{"t": 3.9, "button": "BtnPause"}, {"t": 4.7, "button": "BtnSettings"},
    {"t": 5.3, "button": "TiltSensitivity/BtnPlus"}, {"t": 5.4, "button": "TiltSensitivity/BtnPlus"},
    {"t": 5.5, "button": "TiltSensitivity/BtnPlus"}, {"t": 5.6, "button": "TiltSensitivity/BtnPlus"},
    {"t": 5.7, "button": "TiltSensitivity/BtnPlus"}, {"t": 6.0, "button": "SettingsMenu/BtnBack"},
    {"t": 7.5, "button": "PauseMenu/BtnResume"}])";
  const auto run = RunGame({"--headless", "--scene", "Workout", "--tilt", tilt, "--taps", taps, "--seconds", "14",
                            "--report", "-", "--data-dir", data});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.Report()["settings"]["tiltscape_tilt_sensitivity"], 150);

  const std::string watcher = testing_support::MakeDataDir({{"tiltscape_tilt_sensitivity", 70}});
  const auto replayed =
      RunGame({"--headless", "--replay", (std::filesystem::path(data) / "replays" / "Workout.last.replay").string(),
               "--report", "-", "--data-dir", watcher});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_NE(replayed.err.find("played to its end as recorded"), std::string::npos) << replayed.err;
  ExpectSamePlay(replayed.Report(), run.Report());
  EXPECT_EQ(Read(std::filesystem::path(watcher) / "settings.json").find("150"), std::string::npos)
      << "the replay's change stayed in memory";
  EXPECT_NE(Read(std::filesystem::path(watcher) / "settings.json").find("70"), std::string::npos);
}

}  // namespace
