#pragma once
// The one rule between the device's reading and the force that rolls the ball, both ways: the controls turn
// a reading into a force with it, and the autopilot asks it which reading gives the force it wants, so the
// two can never disagree.
//
// The reading, turned by the calibration (GameData::controlsBaseMatrix), pushes the ball sideways by its x and
// forwards or back by its y component; a push towards the player is 1.4 times harder. The player's
// sensitivity scales the force (100 % is the game's own feel) and either axis may be inverted.
#include <optional>

#include "engine/core/Math.h"

namespace game {

struct TiltRule {
  static constexpr int SPEED_MULTIPLIER_X = 1000;
  static constexpr int SPEED_MULTIPLIER_Z_POS = 1000;
  static constexpr int SPEED_MULTIPLIER_Z_NEG = 1400;
  static constexpr int MIN_SENSITIVITY = 50, MAX_SENSITIVITY = 200;

  int sensitivityPercent = 100;
  bool invertUpDown = false;
  bool invertLeftRight = false;

  // What one reading makes of the ball's push.
  struct Push {
    float valueX = 0.0f;            // sideways tilt, after calibration and inversion
    float valueZ = 0.0f;            // forward tilt, likewise
    float speedMultiplierZ = 0.0f;  // the forward multiplier that applied
    engine::Vec3 force{0.0f};       // world force on the ball
  };
  Push PushFor(const engine::Vec3& reading, const engine::Mat4& calibration) const;
  // The reading for which PushFor gives this world force (x, z), with the tilt held to at most `maxTilt` g.
  engine::Vec3 ReadingFor(const engine::Vec2& forceXZ, const engine::Mat4& calibration, float maxTilt) const;

  bool operator==(const TiltRule&) const = default;

  // The rule the controls use: the one held for the run if any, else the player's (the game's own until the
  // stored settings set another).
  static const TiltRule& Active();
  static void SetActive(const TiltRule& rule);
  // The player's rule follows their settings (sensitivity, both inversions) from now on, starting with
  // the current ones. Calling it again changes nothing.
  static void FollowPlayerSettings();
  // A rule that overrides the player's for the whole run: the autopilot's runs hold the game's own rule (it
  // steers the physics, not the player's taste). Nothing: the player's rule applies again (a replay plays
  // the rule it was recorded with as the player's).
  static void Hold(std::optional<TiltRule> rule);
};

}  // namespace game
