#pragma once
// The extra life. On "CollectibleLife"; the HUD adds one life.
//
// Content fields (besides AbstractCollectible's `cra`):
//   pickUpLabelText    text of the floating label ("1UP")
//   pickUpLabelColor   colour of the floating label
#include <string>

#include "game/pieces/AbstractCollectible.h"

namespace game {

class CollectibleLife : public AbstractCollectible {
 public:
  static constexpr const char* PARTICLES_KIND = "PickupParticlesPink";
  static constexpr const char* SOUND_NAME = "life-collect";

  static void Describe(engine::Fields<CollectibleLife>& f);
  std::string_view particlesKind() const override { return PARTICLES_KIND; }

 protected:
  void OnCollected(const engine::Vec3& position) override;

 private:
  std::string _pickUpLabelText;
  engine::Color _pickUpLabelColor{1.0f};
};

}  // namespace game
