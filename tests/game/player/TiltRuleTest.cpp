// The one rule between a reading and the ball's force, both ways: for every sensitivity and inversion the
// reading the autopilot asks for gives back the force it wanted, and the force of a reading asks for that
// reading again.
#include "game/player/TiltRule.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../../support/BallWorld.h"
#include "game/core/PlayerSettings.h"

#include <glm/gtx/quaternion.hpp>

namespace game {
namespace {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

constexpr float kMaxTilt = 0.9f;

// The calibration of a pose held at about 40 degrees, turned a little sideways: the turn of that pose onto
// straight down.
Mat4 HeldCalibration() {
  const Vec3 pose = glm::normalize(Vec3(0.2f, -0.6f, -0.7f));
  return glm::mat4_cast(glm::rotation(pose, Vec3(0, 0, -1)));
}

const TiltRule kRules[] = {
    {100, false, false}, {50, false, false}, {200, false, false}, {150, true, false},
    {75, false, true},   {200, true, true},  {50, true, true},
};

TEST(TiltRule, TheReadingForAForceGivesThatForceBackUnderEveryRule) {
  // Within reach of a 0.9 g tilt at the lowest sensitivity: 50 % of 1000 (sideways) and of 1000 or 1400.
  const Vec2 forces[] = {{0, 0}, {300, 0}, {-300, 0}, {0, 400}, {0, -400}, {-250, 350}, {200, -500}, {0, -1e-3f}};
  for (const Mat4& calibration : {Mat4(1.0f), HeldCalibration()}) {
    for (const TiltRule& rule : kRules) {
      for (const Vec2& force : forces) {
        SCOPED_TRACE(testing::Message() << rule.sensitivityPercent << " %, inverted " << rule.invertUpDown << "/"
                                        << rule.invertLeftRight << ", force " << force.x << ", " << force.y);
        const Vec3 reading = rule.ReadingFor(force, calibration, kMaxTilt);
        EXPECT_NEAR(glm::length(reading), 1.0f, 1e-5f) << "a 1 g reading";
        const TiltRule::Push push = rule.PushFor(reading, calibration);
        EXPECT_NEAR(push.force.x, force.x, 0.05f);
        EXPECT_NEAR(push.force.z, force.y, 0.05f);
        EXPECT_EQ(push.force.y, 0.0f);
      }
    }
  }
}

TEST(TiltRule, AReadingAsksForItselfAgainThroughItsForceUnderEveryRule) {
  const Vec3 readings[] = {testing_support::Tilted(0, 0),     testing_support::Tilted(0.4f, 0),
                           testing_support::Tilted(0, 0.5f),  testing_support::Tilted(0, -0.5f),
                           testing_support::Tilted(-0.3f, 0.6f), testing_support::Tilted(0.55f, -0.45f)};
  for (const Mat4& calibration : {Mat4(1.0f), HeldCalibration()}) {
    for (const TiltRule& rule : kRules) {
      for (const Vec3& tilt : readings) {
        // The reading as the device gives it in the calibrated pose.
        const Vec3 reading = glm::inverse(glm::mat3(calibration)) * tilt;
        SCOPED_TRACE(testing::Message() << rule.sensitivityPercent << " %, inverted " << rule.invertUpDown << "/"
                                        << rule.invertLeftRight << ", tilt " << tilt.x << ", " << tilt.y);
        const Vec3 force = rule.PushFor(reading, calibration).force;
        const Vec3 again = rule.ReadingFor(Vec2(force.x, force.z), calibration, kMaxTilt);
        EXPECT_NEAR(again.x, reading.x, 1e-4f);
        EXPECT_NEAR(again.y, reading.y, 1e-4f);
        EXPECT_NEAR(again.z, reading.z, 1e-4f);
      }
    }
  }
}

// The player's rule is the one their settings describe, from the moment it starts following them.
TEST(TiltRule, ThePlayersRuleFollowsTheirSettings) {
  PlayerSettings& settings = PlayerSettings::Instance();
  TiltRule::Hold(std::nullopt);
  settings.Load(nullptr);
  settings.Set(PlayerSetting::TiltSensitivity, 150);
  TiltRule::FollowPlayerSettings();
  EXPECT_EQ(TiltRule::Active(), (TiltRule{150, false, false})) << "the settings of the moment";
  settings.Set(PlayerSetting::InvertUpDown, 1);
  EXPECT_EQ(TiltRule::Active(), (TiltRule{150, true, false}));
  settings.Set(PlayerSetting::InvertLeftRight, 1);
  settings.Set(PlayerSetting::TiltSensitivity, 50);
  EXPECT_EQ(TiltRule::Active(), (TiltRule{50, true, true}));
  TiltRule::FollowPlayerSettings();  // again: still one listener, the same rule
  settings.Set(PlayerSetting::MusicVolume, 10);
  EXPECT_EQ(TiltRule::Active(), (TiltRule{50, true, true}));
  settings.Load(nullptr);
  EXPECT_EQ(TiltRule::Active(), TiltRule{}) << "the defaults again";
}

}  // namespace
}  // namespace game
