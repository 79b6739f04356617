/*
 * Starts the game headless with a scene name the level table lacks: it must exit with 1, name the
 * scene in its error output and stop long before the two seconds asked for.
 */
#include <gtest/gtest.h>

#include "../../support/HeadlessRun.h"

namespace {

TEST(LevelBootstrap, ASceneOutsideTheLevelTableIsRefusedClearly) {
  const auto run = testing_support::RunGame({"--headless", "--scene", "NotALevel", "--content",
                                             testing_support::FixturePath("content"), "--seconds", "2", "--report", "-"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("scene 'NotALevel' is not in the level table"), std::string::npos) << run.err;
  EXPECT_LT(run.Report()["time"].get<double>(), 0.1) << "the run ends at once";
}

}  // namespace
