/*
 * Runs the game headless on small scene files written for each case, one without a Level object
 * and one whose Level is inactive, and expects both to be refused with an error giving the file's
 * path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../support/HeadlessRun.h"

namespace {

TEST(LevelBootstrap, ALevelSceneWithoutALevelObjectIsRefusedNamingItsFile) {
  const struct {
    const char* name;
    const char* scene;
  } cases[] = {
      {"no Level at all", R"({"objects": [{"name": "Floor"}]})"},
      {"an inactive Level", R"({"objects": [{"name": "Level", "active": false, "components": [{"type": "Level"}]}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = testing_support::MakeTempDir();
    std::filesystem::create_directories(dir + "/scenes");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game reads it.
    std::ofstream(dir + "/scenes/Workout.json") << c.scene;
    const auto run = testing_support::RunGame(
        {"--headless", "--scene", "Workout", "--content", dir, "--seconds", "2", "--report", "-"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(dir + "/scenes/Workout.json"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("has no active Level object"), std::string::npos) << run.err;
    EXPECT_LT(run.Report()["time"].get<double>(), 0.1) << "the run ends at once";
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
