#include "game/pieces/PusherBridge.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"
#include "game/pieces/MovablePieceActivator.h"
#include "game/pieces/detail/TimeStepPiece.h"

namespace engine {
template <>
struct EnumNames<game::PusherBridge::BRIDGE_TYPE> {
  using T = game::PusherBridge::BRIDGE_TYPE;
  static constexpr std::pair<const char*, T> values[] = {{"UP", T::UP}, {"DOWN", T::DOWN}};
};
}  // namespace engine

namespace game {

ENGINE_REGISTER_COMPONENT(PusherBridge);

void PusherBridge::Describe(engine::Fields<PusherBridge>& f) {
  f.Field("bridgeType", &PusherBridge::_bridgeType);
  detail::TargetTimeStepField(f, "targetTimeStep", &PusherBridge::_targetTimeStep);
  detail::DurationField(f, "moveDuration", &PusherBridge::_moveDuration);
  detail::DurationField(f, "stayDuration", &PusherBridge::_stayDuration);
  f.Field("mpa", &PusherBridge::_mpa);
}

void PusherBridge::Awake() {
  _originalRotation = transform().localRotation();
  detail::CheckActivator(*this, _mpa);
  EventManager::Instance().OnTimeStepUpdate.Add(this, &PusherBridge::OnTimeStepUpdate);
}

void PusherBridge::OnDestroy() {
  EventManager::Instance().OnTimeStepUpdate.Remove(this, &PusherBridge::OnTimeStepUpdate);
}

void PusherBridge::OnTimeStepUpdate() {
  if (!detail::IsMyStep(_targetTimeStep, _mpa)) return;
  // A new turn replaces one still under way, so only one routine ever drives the rotation.
  StopRoutine(_motionCO);
  _motionCO = StartRoutine(Move());
}

engine::Routine PusherBridge::Move() {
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

engine::Routine PusherBridge::MoveBack() {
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

engine::Quat PusherBridge::GetEndRotation() const {
  // A quarter turn about z, written exactly: (w, x, y, z) = (cos 45, 0, 0, +-sin 45).
  const float half = std::sqrt(0.5f);
  const engine::Quat quarter(half, 0.0f, 0.0f, _bridgeType == UP ? half : -half);
  return _originalRotation * quarter;  // turning on the right turns about the flap's own axis
}

}  // namespace game
