#include "game/pieces/Platform.h"

#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"
#include "game/pieces/MovablePieceActivator.h"
#include "game/pieces/detail/SlideOffset.h"
#include "game/pieces/detail/TimeStepPiece.h"

namespace engine {
template <>
struct EnumNames<game::Platform::PLATFORM_TYPE> {
  using T = game::Platform::PLATFORM_TYPE;
  static constexpr std::pair<const char*, T> values[] = {
      {"LEFT_TO_RIGHT", T::LEFT_TO_RIGHT}, {"RIGHT_TO_LEFT", T::RIGHT_TO_LEFT}, {"TOP_TO_BOTTOM", T::TOP_TO_BOTTOM},
      {"BOTTOM_TO_TOP", T::BOTTOM_TO_TOP}, {"UP_TO_DOWN", T::UP_TO_DOWN},       {"DOWN_TO_UP", T::DOWN_TO_UP}};
};
}  // namespace engine

namespace game {

ENGINE_REGISTER_COMPONENT(Platform);

void Platform::Describe(engine::Fields<Platform>& f) {
  f.Field("platformType", &Platform::_platformType);
  detail::TargetTimeStepField(f, "targetTimeStep", &Platform::_targetTimeStep);
  detail::MoveRangeField(f, "moveRange", &Platform::_moveRange);
  detail::DurationField(f, "moveDuration", &Platform::_moveDuration);
  detail::DurationField(f, "stayDuration", &Platform::_stayDuration);
  f.Field("mpa", &Platform::_mpa);
}

void Platform::Awake() {
  _originalPosition = transform().localPosition();
  detail::CheckActivator(*this, _mpa);
  EventManager::Instance().OnTimeStepUpdate.Add(this, &Platform::OnTimeStepUpdate);
}

void Platform::OnDestroy() { EventManager::Instance().OnTimeStepUpdate.Remove(this, &Platform::OnTimeStepUpdate); }

void Platform::OnTimeStepUpdate() {
  if (!detail::IsMyStep(_targetTimeStep, _mpa)) return;
  // A new move replaces one still under way, so only one routine ever drives the position.
  StopRoutine(_motionCO);
  _motionCO = StartRoutine(Move());
}

engine::Routine Platform::Move() {
  float t = 0.0f;
  const engine::Vec3 start = transform().localPosition();
  const engine::Vec3 end = GetEndPosition();
  while (t < 1.0f) {
    transform().SetLocalPosition(glm::mix(start, end, t));
    t = detail::Advance(*this, t, _moveDuration);
    co_await engine::NextFrame();
  }
  transform().SetLocalPosition(end);
  _motionCO = StartRoutine(MoveBack());
}

engine::Routine Platform::MoveBack() {
  co_await engine::Seconds(_stayDuration);
  float t = 0.0f;
  const engine::Vec3 start = transform().localPosition();
  while (t < 1.0f) {
    transform().SetLocalPosition(glm::mix(start, _originalPosition, t));
    t = detail::Advance(*this, t, _moveDuration);
    co_await engine::NextFrame();
  }
  transform().SetLocalPosition(_originalPosition);
}

engine::Vec3 Platform::GetEndPosition() const {
  return _originalPosition + detail::SlideOffset(_platformType, static_cast<float>(_moveRange));
}

}  // namespace game
