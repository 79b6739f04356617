/*
 * Gives a diamond its pick-up effects, with both the particles and the label taken from content
 * fields. The score itself is not touched here.
 */
#include "game/pieces/CollectibleScore.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameData.h"
#include "game/services/GamesServiceController.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CollectibleScore);

void CollectibleScore::Describe(engine::Fields<CollectibleScore>& f) {
  DescribeCollectible(f);
  f.Field("diamondType", &CollectibleScore::_diamondType);
  f.Field("points", &CollectibleScore::points, {0, MAX_POINTS});
  f.Field("pickUpLabelColor", &CollectibleScore::_pickUpLabelColor);
  f.Field("pickupParticlesTemplateName", &CollectibleScore::_pickupParticlesTemplateName);
}

void CollectibleScore::OnCollected(const engine::Vec3& position) {
  SpawnParticles(particlesKind(), position);
  // The label is the bare number: 500 points show "500".
  ShowLabel(std::to_string(points), _pickUpLabelColor, position);
  // Green and red diamonds skip this; a blue one advances the achievement by 1, whatever its
  // points.
  if (_diamondType == DIAMOND_TYPE::BLUE_DIAMOND) GamesServiceController::IncrementAchievement(GameData::ACHIEVEMENT_INVESTOR, 1);
  AudioManager::Instance().PlaySound(AudioManager::GetVariant(SOUND_BASE_NAME), 1.0f);
}

}  // namespace game
