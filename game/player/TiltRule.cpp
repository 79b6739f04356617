/*
 * Converts a device acceleration reading into a force on the ball, and a wanted force back into a
 * reading. Active picks the held rule if there is one, otherwise the player's rule, which
 * FollowPlayerSettings keeps in step with the settings.
 */
#include "game/player/TiltRule.h"

#include <algorithm>
#include <cmath>

#include "game/core/PlayerSettings.h"

namespace game {

namespace {
TiltRule& PlayersRule() {
  static TiltRule rule;
  return rule;
}
std::optional<TiltRule>& HeldRule() {
  static std::optional<TiltRule> rule;
  return rule;
}
}  // namespace

const TiltRule& TiltRule::Active() { return HeldRule() ? *HeldRule() : PlayersRule(); }

void TiltRule::SetActive(const TiltRule& rule) { PlayersRule() = rule; }

void TiltRule::FollowPlayerSettings() {
  const auto apply = [] {
    const PlayerSettings& settings = PlayerSettings::Instance();
    SetActive(TiltRule{settings.Get(PlayerSetting::TiltSensitivity), settings.IsOn(PlayerSetting::InvertUpDown),
                       settings.IsOn(PlayerSetting::InvertLeftRight)});
  };
  // The player's rule lives as long as the process, and so does this listener.
  PlayerSettings& settings = PlayerSettings::Instance();
  // Calling this again replaces the listener instead of adding a second; the rule's address is the
  // key.
  settings.Unlisten(&PlayersRule());
  settings.Listen(&PlayersRule(), [apply](PlayerSetting changed, int) {
    if (changed == PlayerSetting::TiltSensitivity || changed == PlayerSetting::InvertUpDown ||
        changed == PlayerSetting::InvertLeftRight)
      apply();
  });
  // The listener hears only changes, so the present values are applied once here.
  apply();
}

// An empty value returns control to the player's rule, which has kept following the settings
// meanwhile.
void TiltRule::Hold(std::optional<TiltRule> rule) { HeldRule() = rule; }

TiltRule::Push TiltRule::PushFor(const engine::Vec3& reading, const engine::Mat4& calibration) const {
  const engine::Vec3 v = glm::mat3(calibration) * reading;
  const float scale = static_cast<float>(sensitivityPercent) / 100.0f;
  Push p;
  p.valueX = invertLeftRight ? v.x : -v.x;
  p.valueZ = invertUpDown ? -v.y : v.y;
  // Chosen after the inversion, so the multiplier belongs to the direction of the push: a v.y of
  // 0.2 with up and down inverted becomes -0.2 and takes the negative one.
  p.speedMultiplierZ = static_cast<float>(p.valueZ < 0.0f ? SPEED_MULTIPLIER_Z_NEG : SPEED_MULTIPLIER_Z_POS);
  p.force = engine::Vec3(p.valueX * -(static_cast<float>(SPEED_MULTIPLIER_X) * scale), 0.0f,
                         p.speedMultiplierZ * p.valueZ * scale);
  return p;
}

// Undoes PushFor step by step, so feeding the result back gives the same force unless maxTilt cut
// it short.
engine::Vec3 TiltRule::ReadingFor(const engine::Vec2& force, const engine::Mat4& calibration, float maxTilt) const {
  const float scale = static_cast<float>(sensitivityPercent) / 100.0f;
  const float valueX = -force.x / (static_cast<float>(SPEED_MULTIPLIER_X) * scale);
  const float valueZ =
      force.y / (static_cast<float>(force.y < 0.0f ? SPEED_MULTIPLIER_Z_NEG : SPEED_MULTIPLIER_Z_POS) * scale);
  engine::Vec2 tilt(invertLeftRight ? valueX : -valueX, invertUpDown ? -valueZ : valueZ);
  const float length = glm::length(tilt);
  // Shortens the tilt but keeps its direction: (0.6, 0.8) with a limit of 0.5 becomes (0.3, 0.4).
  if (length > maxTilt) tilt *= maxTilt / length;
  // The third component completes a vector of length 1, about -0.866 for that tilt. The max keeps
  // the root real if the tilt is longer than 1.
  const engine::Vec3 calibrated(tilt.x, tilt.y, -std::sqrt(std::max(0.0f, 1.0f - glm::dot(tilt, tilt))));
  return glm::inverse(glm::mat3(calibration)) * calibrated;
}

}  // namespace game
