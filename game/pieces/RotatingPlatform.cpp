#include "game/pieces/RotatingPlatform.h"

#include "engine/scene/Transform.h"
#include "game/pieces/MovablePieceActivator.h"

namespace game {

ENGINE_REGISTER_COMPONENT(RotatingPlatform);

void RotatingPlatform::Describe(engine::Fields<RotatingPlatform>& f) { DescribeTiming(f); }

engine::Quat RotatingPlatform::GetEndPose() const {
  // The half turn about world y is the pure quaternion (w, x, y, z) = (0, 0, 1, 0), written exactly; seen
  // from the parent's frame it turns about the world's vertical axis wherever the parent points.
  const engine::Quat halfTurn(0.0f, 0.0f, 1.0f, 0.0f);
  const engine::Transform* parent = transform().parent();
  const engine::Quat parentRotation = parent ? parent->rotation() : engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
  // Both ways round are equally short; keeping this sign makes the blend turn the positive way about y
  // (+x swings towards -z first), and the turn back retrace it.
  return glm::inverse(parentRotation) * halfTurn * parentRotation * originalPose();
}

}  // namespace game
