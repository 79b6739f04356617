/*
 * Checks the static game state: the level table, the reset of a level's run, progress saved to the
 * settings and read back, and the values a direct start takes from its scene name. The state is
 * shared by all the tests, so the fixture resets it before each one and then provides the engine
 * with a settings store in a temporary directory, which the checkpoints write to. Assigning
 * lastLevelInd also moves currentLevelVO, and several tests rely on that.
 */
#include "game/core/GameData.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

#include "../../support/HeadlessRun.h"
#include "engine/platform/Engine.h"
#include "engine/storage/Settings.h"

using game::GameData;

namespace {

struct GameDataFixture : ::testing::Test {
  engine::Engine engine;
  engine::Settings settings{testing_support::MakeTempDir()};
  void SetUp() override {
    GameData::ResetAllForTests();
    engine.Provide<engine::Settings>(&settings);
  }
};

TEST_F(GameDataFixture, LevelTable) {
  const auto& levels = GameData::levelVOs();
  ASSERT_EQ(levels.size(), 31u);
  EXPECT_EQ(levels.back().levelId(), "Paths");
  GameData::lastLevelInd = 2;
  EXPECT_EQ(GameData::currentLevelVO->levelId(), "QuendarsLaw");
  EXPECT_EQ(GameData::currentLevelVO->levelName(), "Quendar's Law");
  // Background colours repeat every 8 levels: level 8 is compared with level 0, and the last one,
  // 30, with level 22.
  for (std::size_t i = 8; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i].backgroundBottomColor(), levels[i - 8].backgroundBottomColor()) << i;
    EXPECT_EQ(levels[i].backgroundTopColor(), levels[i - 8].backgroundTopColor()) << i;
  }
  EXPECT_EQ(levels[16].startTime(), 20);
  EXPECT_EQ(levels[1].weather(), game::LevelVO::WEATHER::RAIN);
  EXPECT_EQ(levels[27].cameraStartSize(), 12);
}

TEST_F(GameDataFixture, ResetLevelDataTouchesOnlyTheLevelState) {
  // Level 16 has a start time of 20, which is the time expected after the reset.
  GameData::lastLevelInd = 16;
  GameData::lives = 3;
  GameData::score = 999;
  GameData::km = 4.0f;
  GameData::gameOver = true;
  GameData::ResetLevelData();
  EXPECT_EQ(GameData::time, 20);
  EXPECT_EQ(GameData::timeElapsed, 0);
  EXPECT_TRUE(GameData::noDeath);
  EXPECT_FALSE(GameData::gameOver);
  EXPECT_EQ(GameData::km, 0.0f);
  EXPECT_EQ(GameData::gameTimeScale, 1.0f);
  EXPECT_EQ(GameData::lives, 3);
  EXPECT_EQ(GameData::score, 999);
  EXPECT_EQ(GameData::lastLevelInd, 16);
}

TEST_F(GameDataFixture, CheckpointThenLoadRestoresTheSavedProgress) {
  GameData::lives = 7;
  GameData::score = 1234;
  GameData::lastLevelInd = 4;
  GameData::Checkpoint();
  EXPECT_EQ(settings.Get(GameData::PREFS_LIVES_ID), 7);
  // Differs from the saved values in all three fields, so a field the load misses keeps its wrong
  // value and fails below.
  GameData::lives = 1;
  GameData::score = 0;
  GameData::lastLevelInd = 9;
  GameData::ResetLivesScoreLevelInd();
  EXPECT_EQ(GameData::lives, 7);
  EXPECT_EQ(GameData::score, 1234);
  EXPECT_EQ(GameData::lastLevelInd, 4);
  EXPECT_EQ(GameData::currentLevelVO->levelId(), "Floors");
}

TEST_F(GameDataFixture, AStoredLevelIndexOutsideTheTableIsReportedAndReadAsTheFirstLevel) {
  // Just below the table, just past its last index of 30, and far outside it.
  for (const int stored : {-1, 31, 1000000}) {
    settings.Set(GameData::PREFS_LAST_LEVEL_IND_ID, stored);
    GameData::lastLevelInd = 5;
    // Cleared for each value, so the single error expected below belongs to this one and not to an
    // earlier round.
    engine::ClearLoggedErrors();
    GameData::ResetLivesScoreLevelInd();
    EXPECT_EQ(GameData::lastLevelInd, 0) << stored;
    EXPECT_EQ(GameData::currentLevelVO, &GameData::levelVOs().front()) << stored;
    ASSERT_EQ(engine::LoggedErrors().size(), 1u) << stored;
    EXPECT_NE(engine::LoggedErrors()[0].find(std::to_string(stored)), std::string::npos) << engine::LoggedErrors()[0];
  }
  // The error log is not part of the fixture, so the expected error of the last round is removed
  // here.
  engine::ClearLoggedErrors();
}

TEST_F(GameDataFixture, DirectStartSeedsFromTheSceneName) {
  // The scene name is matched against the level table, where Bridges is at index 9.
  engine.StartEmptyScene("Bridges");
  GameData::DEBUGGING_LEVEL_RESET();
  EXPECT_EQ(GameData::lastLevelInd, 9);
  EXPECT_EQ(GameData::lives, 5);
  EXPECT_EQ(GameData::score, 50);
  EXPECT_EQ(GameData::time, 50);

  GameData::lastLevelInd = 3;
  engine.StartEmptyScene("NotALevel");
  GameData::DEBUGGING_LEVEL_RESET();
  EXPECT_EQ(GameData::lastLevelInd, 3) << "no match keeps the previous level";
  EXPECT_EQ(GameData::videoReward, GameData::VIDEO_REWARD::POINTS);
}

}  // namespace
