// Every level in the built-in content is finishable: the autopilot, tilting as a player would, reaches
// the exit before the clock runs out and takes pick-ups on the way.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/HeadlessRun.h"
#include "game/core/GameData.h"

namespace {

TEST(Levels, AutopilotReachesEveryExitWithTimeLeft) {
  const std::filesystem::path scenes = std::filesystem::path(TILTSCAPE_BUILD_DIR) / "content" / "scenes";
  int levels = 0;
  for (const game::LevelVO& level : game::GameData::levelVOs()) {
    if (!std::filesystem::exists(scenes / (level.levelId() + ".json"))) continue;
    ++levels;
    SCOPED_TRACE(level.levelId());
    const auto run = testing_support::RunGame({"--headless", "--scene", level.levelId(), "--autopilot", "--seconds",
                                               std::to_string(level.startTime() + 5), "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto report = run.Report();
    EXPECT_TRUE(report["exitReached"].get<bool>());
    EXPECT_GT(report["game"]["time"].get<int>(), 0) << "time left on the clock";
    EXPECT_FALSE(report["game"]["gameOver"].get<bool>());
    EXPECT_GE(report["events"].value("OnCollectibleCollision", 0), 3) << "pick-ups on the way";
    EXPECT_EQ(report["events"].value("OnDeathPlaneCollision", 0), 0) << "the bold run never falls";
  }
  EXPECT_GE(levels, 3);
}

}  // namespace
