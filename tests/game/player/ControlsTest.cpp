// The tilt force before and after calibration, under the player's sensitivity and inversion, the ramp settings,
// locking and the distance count.
#include "game/player/Controls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../../support/BallWorld.h"
#include "game/core/PlayerSettings.h"
#include "game/player/TiltRule.h"

namespace {

using engine::Vec3;
using game::GameData;
using game::PlayerSetting;
using game::PlayerSettings;
using testing_support::BallWorld;

class ControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    world.engine.StartEmptyScene("Controls");
    ball = world.engine.Instantiate("Objects/Player");
    ASSERT_NE(ball, nullptr);
    controls = ball->GetComponent<game::Controls>();
    controls->Unlock();
    // The player's rule, as a run with the player steering has it.
    game::TiltRule::Hold(std::nullopt);
    game::TiltRule::FollowPlayerSettings();
  }
  void TearDown() override { PlayerSettings::Instance().Load(nullptr); }

  // The force of one physics step under this reading.
  Vec3 ForceFor(const Vec3& reading) {
    world.tilt.Set(reading);
    controls->FixedUpdate();
    return controls->force();
  }

  BallWorld world;
  engine::SceneObject* ball = nullptr;
  game::Controls* controls = nullptr;
};

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(ControlsTest, ForceBeforeAnyCalibration) {
  struct Case {
    Vec3 reading, force;
  };
  const Case cases[] = {
      {{0, 0, -1}, {0, 0, 0}},
      {{0.5f, 0, -0.866f}, {500, 0, 0}},
      {{-0.5f, 0, -0.866f}, {-500, 0, 0}},
      {{0, 0.5f, -0.866f}, {0, 0, 500}},
      {{0, -0.5f, -0.866f}, {0, 0, -700}},  // pushing back is 1.4 times stronger
      {{0.3f, -0.2f, -0.93f}, {300, 0, -280}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reading " << c.reading.x << ", " << c.reading.y << ", " << c.reading.z);
    ExpectNear(ForceFor(c.reading), c.force, 1e-3f);
  }
}

TEST_F(ControlsTest, AfterCalibratingAPoseHoldingItGivesNoForceAndTiltsCountFromIt) {
  const Vec3 poses[] = {
      {0, 0, -1},                                    // flat: calibration keeps the identity
      {0, -0.7071f, -0.7071f},                       // held at 45 degrees, top up
      {0.4f, -0.5f, -0.768f},                        // skewed
      {0, 0, 1},                                     // face down: the opposite of flat
      {0.02f, -0.98f, 0.2f},                         // almost upright, slightly past it
  };
  for (const Vec3& pose : poses) {
    SCOPED_TRACE(testing::Message() << "pose " << pose.x << ", " << pose.y << ", " << pose.z);
    world.tilt.Set(pose);
    GameData::Calibrate();
    ExpectNear(ForceFor(pose), Vec3(0.0f), 1e-2f);
    ExpectNear(ForceFor(pose * 2.0f), Vec3(0.0f), 1e-2f);  // a stronger pull in the same direction
    // Any reading is measured from the calibrated pose: its turned image has length 1 and the force
    // stays within the bounds of a 1 g reading.
    const Vec3 f = ForceFor(glm::normalize(pose + Vec3(0.3f, 0.2f, 0.1f)));
    EXPECT_FALSE(std::isnan(f.x) || std::isnan(f.z));
    EXPECT_LE(std::fabs(f.x), 1000.0f + 1e-2f);
    EXPECT_LE(f.z, 1000.0f + 1e-2f);
    EXPECT_GE(f.z, -1400.0f - 1e-2f);
  }
}

TEST_F(ControlsTest, CalibrationTurnsTheCalibratedDirectionIntoStraightDown) {
  const Vec3 pose = glm::normalize(Vec3(0.2f, -0.6f, -0.7f));
  world.tilt.Set(pose);
  GameData::Calibrate();
  const Vec3 turned = glm::mat3(GameData::controlsBaseMatrix()) * pose;
  ExpectNear(turned, Vec3(0, 0, -1), 1e-5f);
  EXPECT_NEAR(glm::length(glm::vec3(GameData::controlsBaseMatrix()[3])), 0.0f, 1e-6f) << "no translation";

  world.tilt.Set(Vec3(0.0f));  // no reading at all
  GameData::Calibrate();
  EXPECT_EQ(GameData::controlsBaseMatrix(), engine::Mat4(1.0f));
}

TEST_F(ControlsTest, RampSettingsOnAndOff) {
  engine::Rigidbody& rb = *ball->GetComponent<engine::Rigidbody>();
  controls->SetOnRamp(true);
  EXPECT_EQ(rb.mass(), 50.0f);
  EXPECT_EQ(rb.drag(), 0.0f);
  EXPECT_EQ(rb.angularDrag(), 0.0f);
  EXPECT_EQ(rb.maxAngularVelocity(), 100.0f);
  controls->SetOnRamp(false);
  EXPECT_EQ(rb.mass(), 10.0f);
  EXPECT_EQ(rb.drag(), 0.5f);
  EXPECT_EQ(rb.angularDrag(), 0.5f);
  EXPECT_EQ(rb.maxAngularVelocity(), 7.0f);
}

TEST_F(ControlsTest, LockedStepsLeaveTheLastValuesAndLifeLostZeroesThem) {
  ForceFor(Vec3(0.2f, -0.3f, -0.93f));
  controls->Lock();
  ExpectNear(ForceFor(Vec3(0.6f, 0.6f, -0.52f)), Vec3(200, 0, -420), 1e-3f);
  EXPECT_FLOAT_EQ(controls->valueX(), -0.2f);
  EXPECT_FLOAT_EQ(controls->valueZ(), -0.3f);
  EXPECT_EQ(controls->speedMultiplierZ(), 1400.0f);

  world.Raise(game::EventManager::Instance().OnPlayerLifeLost);
  EXPECT_EQ(controls->valueX(), 0.0f);
  EXPECT_EQ(controls->valueZ(), 0.0f);
}

TEST_F(ControlsTest, DistanceCountsATenthOfTheSpeedEveryQuarterSecondWhileUnlocked) {
  engine::Rigidbody& rb = *ball->GetComponent<engine::Rigidbody>();
  rb.SetUseGravity(false);  // no floor: keep the ball moving at a steady 8 units/s
  rb.SetDrag(0.0f);
  world.tilt.Set(Vec3(0, 0, -1));
  auto steady = [&](double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += BallWorld::FRAME) {
      rb.SetVelocity(Vec3(8, 0, 0));
      world.engine.RunFrame(BallWorld::FRAME);
    }
  };
  GameData::km = 0.0f;
  controls->Unlock();  // restarts the count
  steady(1.05);
  EXPECT_NEAR(GameData::km, 4 * 0.8f, 1e-3f);

  controls->Lock();
  steady(1.0);
  EXPECT_NEAR(GameData::km, 3.2f, 1e-3f) << "nothing counted while locked";

  controls->Unlock();
  controls->Unlock();  // twice: still one count running
  steady(0.55);
  EXPECT_NEAR(GameData::km, 3.2f + 2 * 0.8f, 1e-3f) << "unlocking keeps what was counted";
}

// The sensitivity scales the force of every reading, towards the player (1.4 times) as well as away and
// sideways; the settings reach the controls without anything else being told.
TEST_F(ControlsTest, TheSensitivityScalesTheForceOfAReading) {
  const Vec3 readings[] = {{0.5f, 0, -0.866f}, {0, 0.5f, -0.866f}, {0, -0.5f, -0.866f}, {0.3f, -0.2f, -0.93f}};
  const Vec3 atFullFeel[] = {{500, 0, 0}, {0, 0, 500}, {0, 0, -700}, {300, 0, -280}};
  struct Case {
    int percent;
    float factor;
  };
  for (const Case c : {Case{50, 0.5f}, Case{100, 1.0f}, Case{150, 1.5f}, Case{200, 2.0f}}) {
    ASSERT_TRUE(PlayerSettings::Instance().Set(PlayerSetting::TiltSensitivity, c.percent));
    for (std::size_t i = 0; i < std::size(readings); ++i) {
      SCOPED_TRACE(testing::Message() << c.percent << " %, reading " << readings[i].x << ", " << readings[i].y);
      ExpectNear(ForceFor(readings[i]), atFullFeel[i] * c.factor, 1e-2f);
    }
  }
}

// Inverting an axis turns the push around; the 1.4 times harder push goes with the force back towards the
// player, wherever the reading came from.
TEST_F(ControlsTest, InversionFlipsItsAxisAndTheHarderPushFollowsTheForcesDirection) {
  struct Case {
    bool upDown, leftRight;
    Vec3 reading, force;
    float multiplierZ;
  };
  const Case cases[] = {
      {false, false, {0, 0.5f, -0.866f}, {0, 0, 500}, 1000},
      {true, false, {0, 0.5f, -0.866f}, {0, 0, -700}, 1400},
      {true, false, {0, -0.5f, -0.866f}, {0, 0, 500}, 1000},
      {true, false, {0.5f, 0, -0.866f}, {500, 0, 0}, 1000},  // the other axis stays
      {false, true, {0.5f, 0, -0.866f}, {-500, 0, 0}, 1000},
      {false, true, {0, -0.5f, -0.866f}, {0, 0, -700}, 1400},
      {true, true, {0.3f, -0.2f, -0.93f}, {-300, 0, 200}, 1000},
      {true, true, {-0.3f, 0.2f, -0.93f}, {300, 0, -280}, 1400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "invert up/down " << c.upDown << ", left/right " << c.leftRight << ", reading "
                                    << c.reading.x << ", " << c.reading.y);
    PlayerSettings::Instance().Set(PlayerSetting::InvertUpDown, c.upDown ? 1 : 0);
    PlayerSettings::Instance().Set(PlayerSetting::InvertLeftRight, c.leftRight ? 1 : 0);
    ExpectNear(ForceFor(c.reading), c.force, 1e-2f);
    EXPECT_EQ(controls->speedMultiplierZ(), c.multiplierZ);
  }
}

// A rule held for the run (the autopilot's, a replay's) wins over the player's settings until it is let go.
TEST_F(ControlsTest, ARuleHeldForTheRunIgnoresThePlayersSettings) {
  PlayerSettings::Instance().Set(PlayerSetting::TiltSensitivity, 200);
  PlayerSettings::Instance().Set(PlayerSetting::InvertLeftRight, 1);
  game::TiltRule::Hold(game::TiltRule{});
  ExpectNear(ForceFor({0.5f, 0, -0.866f}), {500, 0, 0}, 1e-2f);
  game::TiltRule::Hold(std::nullopt);
  ExpectNear(ForceFor({0.5f, 0, -0.866f}), {-1000, 0, 0}, 1e-2f);
}

}  // namespace
