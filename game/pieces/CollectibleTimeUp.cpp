/*
 * Gives the time bonus its pick-up effects; the label is built from the same `time` the HUD adds,
 * so the two agree.
 */
#include "game/pieces/CollectibleTimeUp.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/audio/AudioManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CollectibleTimeUp);

void CollectibleTimeUp::Describe(engine::Fields<CollectibleTimeUp>& f) {
  DescribeCollectible(f);
  f.Field("time", &CollectibleTimeUp::time, {1, MAX_TIME});
  f.Field("pickUpLabelColor", &CollectibleTimeUp::_pickUpLabelColor);
}

// A time of 15 gives "15  SECONDS!"; the plural stays even for 1.
std::string CollectibleTimeUp::LabelText() const { return std::to_string(time) + "  SECONDS!"; }

void CollectibleTimeUp::OnCollected(const engine::Vec3& position) {
  SpawnParticles(particlesKind(), position);
  ShowLabel(LabelText(), _pickUpLabelColor, position);
  AudioManager::Instance().PlaySound(SOUND_NAME, 1.0f);
}

}  // namespace game
