// The ball through the headless game: tilt scripts, the report's ball and services, the death plane.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

#include "../../support/HeadlessRun.h"

namespace {

using testing_support::FixturePath;
using testing_support::RunGame;
using testing_support::RunResult;

// Each call plays the scene from its start in a new run, so a test looks at several moments by
// asking for several lengths. Options in `more` go after the common ones.
RunResult RunScene(const std::string& scene, double seconds, std::vector<std::string> more = {}) {
  std::vector<std::string> args{"--headless", "--scene", scene, "--content", FixturePath("content"),
                                "--seconds", std::to_string(seconds), "--report", "-"};
  args.insert(args.end(), more.begin(), more.end());
  return RunGame(args);
}

// The report gives velocity as three numbers, so the speed is their length: 3, 0, 4 gives 5.
double Speed(const nlohmann::json& ball) {
  const auto& v = ball["velocity"];
  return std::sqrt(v[0].get<double>() * v[0].get<double>() + v[1].get<double>() * v[1].get<double>() +
                   v[2].get<double>() * v[2].get<double>());
}

TEST(BallRun, RollsUnderATiltAndStopsOnTheFloorWhenTheTiltReturnsToNeutral) {
  const std::string tilt = FixturePath("tilt/roll-then-neutral.json");  // 0.3 g to +x from 0.5 s to 1.5 s
  // This run ends just as the tilt does, while the ball is still being pushed; the other two
  // replay the same script far beyond that point.
  const auto rolling = RunScene("BallFloor", 1.5, {"--tilt", tilt}).Report();
  const auto later = RunScene("BallFloor", 13, {"--tilt", tilt}).Report();
  const auto end = RunScene("BallFloor", 15, {"--tilt", tilt}).Report();
  ASSERT_TRUE(rolling.is_object() && later.is_object() && end.is_object());
  EXPECT_GT(rolling["ball"]["velocity"][0].get<double>(), 8.0);
  EXPECT_GT(rolling["game"]["km"].get<double>(), 1.0);
  EXPECT_LT(Speed(later["ball"]), 0.05);
  // Exact zero is meant here: at 13 s a remnant of motion below 0.05 is accepted, but a sleeping
  // body has none left.
  EXPECT_EQ(Speed(end["ball"]), 0.0) << "asleep";
  EXPECT_GT(end["ball"]["position"][0].get<double>(), 15.0);
  EXPECT_NEAR(end["ball"]["position"][0].get<double>(), later["ball"]["position"][0].get<double>(), 0.05);
  // The ball's radius is 0.75, so its centre rests that far above a floor at height 0.
  EXPECT_NEAR(end["ball"]["position"][1].get<double>(), 0.75, 0.01) << "resting on the floor";
  EXPECT_EQ(end["errors"], nlohmann::json::array());
}

// The player's stored sensitivity and inversion steer a scripted tilt as they steer any other input.
TEST(BallRun, TheStoredSensitivityAndInversionScaleAndTurnTheRoll) {
  const std::string tilt = FixturePath("tilt/roll-then-neutral.json");  // 0.3 g to +x from 0.5 s to 1.5 s
  // Plays the same 1.5 s of tilt with the given settings stored and returns the x reached. The
  // settings are read back from the report first, so one that was not picked up fails under its
  // own key instead of only as an odd distance.
  const auto rolledX = [&](const std::map<std::string, int>& stored) {
    const auto run = RunScene("BallFloor", 1.5, {"--tilt", tilt, "--data-dir", testing_support::MakeDataDir(stored)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto report = run.Report();
    for (const auto& [key, value] : stored) EXPECT_EQ(report["settings"][key], value) << key;
    return report["ball"]["position"][0].get<double>();
  };
  const double normal = rolledX({});
  const double doubled = rolledX({{"tiltscape_tilt_sensitivity", 200}});
  const double halved = rolledX({{"tiltscape_tilt_sensitivity", 50}});
  const double turned = rolledX({{"tiltscape_invert_left_right", 1}});
  EXPECT_GT(normal, 1.0);
  // The bounds leave room around plain doubling and halving: had the normal roll reached 4, the
  // doubled one must pass 6 and the halved one end between 0 and 3.
  EXPECT_GT(doubled, 1.5 * normal) << "twice the force rolls the ball much farther";
  EXPECT_LT(halved, 0.75 * normal);
  EXPECT_GT(halved, 0.0);
  EXPECT_NEAR(turned, -normal, 0.05) << "the same roll the other way";
  EXPECT_NEAR(rolledX({{"tiltscape_invert_up_down", 1}}), normal, 1e-6) << "a sideways tilt has no up or down";
}

// The two runs fall on either side of the tilt: at 2 s nothing has pushed the ball yet, so any
// movement comes from the lift, and at 8 s the push has been over for 3 s.
TEST(BallRun, RidesThePlatformThenLeavesItForTheTopOfTheHierarchy) {
  const std::string tilt = FixturePath("tilt/leave-platform.json");  // forwards from 4 s to 5 s
  const auto riding = RunScene("BallPlatform", 2, {"--tilt", tilt});
  const auto left = RunScene("BallPlatform", 8, {"--tilt", tilt});
  ASSERT_EQ(riding.exitCode, 0) << riding.err;
  const auto ride = riding.Report()["ball"];
  EXPECT_EQ(ride["parent"], "Lift");
  EXPECT_NEAR(ride["position"][0].get<double>(), 4.0, 0.05) << "halfway along the lift's 8-unit run";
  const auto off = left.Report()["ball"];
  EXPECT_EQ(off["parent"], nullptr);
  EXPECT_EQ(off["persistent"], true);
  EXPECT_GT(off["position"][2].get<double>(), 3.0) << "on the dock";
  EXPECT_NEAR(off["position"][1].get<double>(), 0.75, 0.01);
}

// The second run matters as much as the first: mass and drag must return to their ordinary values
// once the ball has left the ramp, or it would go on rolling without drag.
TEST(BallRun, RampSettingsWhileOnTheRampOnly) {
  const auto on = RunScene("BallRamp", 1.5).Report()["ball"];
  const auto off = RunScene("BallRamp", 4).Report()["ball"];
  EXPECT_EQ(on["onRamp"], true);
  EXPECT_EQ(on["mass"], 50.0);
  EXPECT_EQ(on["drag"], 0.0);
  EXPECT_EQ(off["onRamp"], false);
  EXPECT_EQ(off["mass"], 10.0);
  EXPECT_EQ(off["drag"], 0.5);
}

TEST(BallRun, AFallBelowTheDeathPlaneIsNoticedAtTheNextCheckAndExactlyAtItsHeightIsNot) {
  const auto at = RunScene("BallAtDeathPlane", 3.5, {"--events"});
  ASSERT_EQ(at.exitCode, 0) << at.err;
  EXPECT_TRUE(at.Lines("event ").empty());
  // The height is compared exactly, since a ball that had sunk even slightly would no longer test
  // the boundary itself.
  EXPECT_EQ(at.Report()["ball"]["position"][1], 2.0);

  // The run stops at 1.5 s, so it takes in the check at 1 s and no later one. The list also fixes
  // the order: the collision comes before the lost life.
  const auto below = RunScene("BallBelowDeathPlane", 1.5, {"--events"});
  EXPECT_EQ(below.Lines("event "),
            (std::vector<std::string>{"event 1.000 OnDeathPlaneCollision", "event 1.000 OnPlayerLifeLost"}));
}

// All three runs share one data directory, which is how progress passes from one to the next, so
// their order matters.
TEST(BallRun, AchievementsSurviveARestartAndADamagedServiceFileIsKeptAside) {
  const std::string data = testing_support::MakeTempDir();
  const std::vector<std::string> dataDir{"--data-dir", data};
  const auto first = RunScene("BallBelowDeathPlane", 1.5, dataDir).Report()["services"];
  const auto second = RunScene("BallBelowDeathPlane", 2.5, dataDir).Report()["services"];
  EXPECT_EQ(first["signedIn"], true) << "a scene started directly signs in";
  const std::string welcome = "TILTSCAPE_AC_00002", dieHard = "TILTSCAPE_AC_00003";
  EXPECT_EQ(first["achievements"][welcome]["unlocked"], true);
  EXPECT_EQ(first["achievements"][dieHard]["steps"], 1);
  // At 2.5 s the second run has lost lives at two checks, which added to the stored step gives 1 +
  // 2 = 3.
  EXPECT_EQ(second["achievements"][dieHard]["steps"], 3) << "one life from the first run, two from this one";

  // The JSON breaks off in the middle of an array, so it cannot be parsed. The unnamed stream
  // closes at the end of this statement, which puts the text on disk before the next run starts.
  std::ofstream(data + "/games-service.json", std::ios::binary) << "{\"achievements\": [";
  // This scene costs no life, so a step count of 0 afterwards can only mean that the old progress
  // was not carried over.
  const auto damaged = RunScene("BallAtDeathPlane", 0.1, dataDir);
  EXPECT_EQ(damaged.exitCode, 1);
  const auto errors = damaged.Report()["errors"];
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].get<std::string>().find("games-service.json.damaged-1"), std::string::npos) << errors[0];
  std::ifstream aside(data + "/games-service.json.damaged-1", std::ios::binary);
  // The bytes set aside must equal the broken text exactly; the empty braces stand for the
  // end-of-stream iterator.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "{\"achievements\": [");
  EXPECT_EQ(damaged.Report()["services"]["achievements"][dieHard]["steps"], 0) << "started afresh";
}

TEST(BallRun, ABadTiltFileStopsTheRunNamingTheFile) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string bad = dir + "/bad-tilt.json";
  // This is well-formed JSON, but its reading has two numbers instead of three axes, so the
  // content must be checked and not just the syntax.
  std::ofstream(bad) << "[{\"t\": 0, \"a\": [0, 0]}]";
  // The second path is never created, so a missing file has to end the run in the same way as a
  // malformed one.
  for (const std::string& file : {bad, dir + "/missing.json"}) {
    const auto run = RunScene("BallFloor", 1, {"--tilt", file});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    // RunScene always asks for a report, so empty output shows that the run stopped before writing
    // one, unlike the damaged service file above, which still yields a report.
    EXPECT_TRUE(run.out.empty());
  }
}

}  // namespace
