#pragma once
// A score diamond, blue, green or red. On "CollectibleScore"; the HUD adds `points` to the score.
// Blue diamonds also advance the investor achievement.
//
// Content fields (besides AbstractCollectible's `cra`):
//   diamondType                  BLUE_DIAMOND, GREEN_DIAMOND or RED_DIAMOND
//   points                       points the diamond is worth, 0 to MAX_POINTS (read by the HUD; the label shows them)
//   pickUpLabelColor             colour of the floating label
//   pickupParticlesTemplateName  particle kind under "Objects/Particles/" ("PickupParticlesBlue")
#include <cstdint>
#include <string>
#include <utility>

#include "engine/assets/FieldParsers.h"
#include "game/pieces/AbstractCollectible.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class CollectibleScore : public AbstractCollectible {
 public:
  enum class DIAMOND_TYPE : std::int32_t { BLUE_DIAMOND = 0, GREEN_DIAMOND = 1, RED_DIAMOND = 2 };
  static constexpr const char* SOUND_BASE_NAME = "score-collect";
  // Far above any diamond the levels hold (500), far below what the score can take.
  static constexpr std::int32_t MAX_POINTS = 100000;

  std::int32_t points = 0;

  DIAMOND_TYPE diamondType() const { return _diamondType; }

  static void Describe(engine::Fields<CollectibleScore>& f);
  std::string_view particlesKind() const override { return _pickupParticlesTemplateName; }

 protected:
  void OnCollected(const engine::Vec3& position) override;

 private:
  DIAMOND_TYPE _diamondType = DIAMOND_TYPE::BLUE_DIAMOND;
  engine::Color _pickUpLabelColor{1.0f};
  std::string _pickupParticlesTemplateName;
};

}  // namespace game

template <>
struct engine::EnumNames<game::CollectibleScore::DIAMOND_TYPE> {
  using E = game::CollectibleScore::DIAMOND_TYPE;
  static constexpr std::pair<const char*, E> values[] = {
      {"BLUE_DIAMOND", E::BLUE_DIAMOND}, {"GREEN_DIAMOND", E::GREEN_DIAMOND}, {"RED_DIAMOND", E::RED_DIAMOND}};
};
