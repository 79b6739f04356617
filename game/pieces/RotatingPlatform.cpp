#include "game/pieces/RotatingPlatform.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/EventManager.h"
#include "game/pieces/MovablePieceActivator.h"
#include "game/pieces/detail/TimeStepPiece.h"

namespace game {

ENGINE_REGISTER_COMPONENT(RotatingPlatform);

void RotatingPlatform::Describe(engine::Fields<RotatingPlatform>& f) {
  detail::TargetTimeStepField(f, "targetTimeStep", &RotatingPlatform::_targetTimeStep);
  detail::DurationField(f, "moveDuration", &RotatingPlatform::_moveDuration);
  detail::DurationField(f, "stayDuration", &RotatingPlatform::_stayDuration);
  f.Field("mpa", &RotatingPlatform::_mpa);
}

void RotatingPlatform::Awake() {
  _originalRotation = transform().localRotation();
  detail::CheckActivator(*this, _mpa);
  EventManager::Instance().OnTimeStepUpdate.Add(this, &RotatingPlatform::OnTimeStepUpdate);
}

void RotatingPlatform::OnDestroy() {
  EventManager::Instance().OnTimeStepUpdate.Remove(this, &RotatingPlatform::OnTimeStepUpdate);
}

void RotatingPlatform::OnTimeStepUpdate() {
  if (!detail::IsMyStep(_targetTimeStep, _mpa)) return;
  // A new turn replaces one still under way, so only one routine ever drives the rotation.
  StopRoutine(_motionCO);
  _motionCO = StartRoutine(Move());
}

engine::Routine RotatingPlatform::Move() {
  float t = 0.0f;
  const engine::Quat start = transform().localRotation();
  const engine::Quat end = GetEndRotation();
  while (t < 1.0f) {
    transform().SetLocalRotation(detail::Nlerp(start, end, t));
    t = detail::Advance(*this, t, _moveDuration);
    co_await engine::NextFrame();
  }
  transform().SetLocalRotation(end);
  _motionCO = StartRoutine(MoveBack());
}

engine::Routine RotatingPlatform::MoveBack() {
  co_await engine::Seconds(_stayDuration);
  float t = 0.0f;
  const engine::Quat start = transform().localRotation();
  while (t < 1.0f) {
    transform().SetLocalRotation(detail::Nlerp(start, _originalRotation, t));
    t = detail::Advance(*this, t, _moveDuration);
    co_await engine::NextFrame();
  }
  transform().SetLocalRotation(_originalRotation);
}

engine::Quat RotatingPlatform::GetEndRotation() const {
  // The half turn about world y is the pure quaternion (w, x, y, z) = (0, 0, 1, 0), written exactly; seen
  // from the parent's frame it turns about the world's vertical axis wherever the parent points.
  const engine::Quat halfTurn(0.0f, 0.0f, 1.0f, 0.0f);
  const engine::Transform* parent = transform().parent();
  const engine::Quat parentRotation = parent ? parent->rotation() : engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
  // Both ways round are equally short; keeping this sign makes the blend turn the positive way about y
  // (+x swings towards -z first), and the turn back retrace it.
  return glm::inverse(parentRotation) * halfTurn * parentRotation * _originalRotation;
}

}  // namespace game
