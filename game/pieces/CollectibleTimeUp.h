#pragma once
// Extra seconds on the clock. On "CollectibleTimeUp"; the HUD adds `time` to the clock.
//
// Content fields (besides AbstractCollectible's `cra`):
//   time               seconds added, 1 to MAX_TIME (read by the HUD); the label shows "<time>  SECONDS!"
//   pickUpLabelColor   colour of the floating label
#include <cstdint>
#include <string>

#include "game/pieces/AbstractCollectible.h"

namespace game {

class CollectibleTimeUp : public AbstractCollectible {
 public:
  static constexpr const char* PARTICLES_KIND = "PickupParticlesYellow";
  static constexpr const char* SOUND_NAME = "time-collect";
  // Ten minutes: more than any level starts with (the clock shows at most 59:59).
  static constexpr std::int32_t MAX_TIME = 600;

  std::int32_t time = 0;

  // The floating label's text: the seconds, two spaces, "SECONDS!".
  std::string LabelText() const;

  static void Describe(engine::Fields<CollectibleTimeUp>& f);
  std::string_view particlesKind() const override { return PARTICLES_KIND; }

 protected:
  void OnCollected(const engine::Vec3& position) override;

 private:
  engine::Color _pickUpLabelColor{1.0f};
};

}  // namespace game
