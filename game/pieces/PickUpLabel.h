#pragma once
// A floating pick-up text drawn in the scene: shown where a collectible was taken, it rises 1.5 units
// straight up in world space over one second while slowing down, stays opaque for half a second, fades
// out over the next second and goes back to the PickUpLabelsPool.
//
// Content fields (template "UI/PickUpLabel"):
//   text   object carrying the label's SceneText
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class SceneText;
template <class T>
class Fields;
}

namespace game {

class PickUpLabel : public engine::Component {
 public:
  static constexpr float MOVE_RANGE = 1.5f;  // height of the rise, scene units
  static constexpr float SPEED = 1.0f;       // the rise lasts 1 / SPEED seconds
  static constexpr float FADE_DELAY = 0.5f;  // seconds of full colour before the fade

  // Sets text and colour, puts the label at startPosition (world) and starts its rise and fade.
  void Init(const std::string& text, const engine::Color& color, const engine::Vec3& startPosition);

  // What the 3D text shows now.
  const std::string& text() const;
  const engine::Color& color() const;

  void Awake() override;

  static void Describe(engine::Fields<PickUpLabel>& f);

 private:
  engine::Routine Move();
  engine::Routine Fade();

  engine::Ref<engine::SceneText> _text;
  engine::Color _endColor{0.0f};
  engine::RoutineHandle _moveCO;
  engine::RoutineHandle _fadeCO;
};

}  // namespace game
