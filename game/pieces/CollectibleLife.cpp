/*
 * Gives the extra life its pick-up effects: particles, a label with the text set in the content,
 * and a sound. The base class has already raised the event by then.
 */
#include "game/pieces/CollectibleLife.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/audio/AudioManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CollectibleLife);

void CollectibleLife::Describe(engine::Fields<CollectibleLife>& f) {
  DescribeCollectible(f);
  f.Field("pickUpLabelText", &CollectibleLife::_pickUpLabelText);
  f.Field("pickUpLabelColor", &CollectibleLife::_pickUpLabelColor);
}

void CollectibleLife::OnCollected(const engine::Vec3& position) {
  SpawnParticles(particlesKind(), position);
  ShowLabel(_pickUpLabelText, _pickUpLabelColor, position);
  AudioManager::Instance().PlaySound(SOUND_NAME, 1.0f);
}

}  // namespace game
