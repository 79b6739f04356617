#include "game/pieces/Pusher.h"

#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"
#include "game/pieces/MovablePieceActivator.h"
#include "game/pieces/Platform.h"
#include "game/pieces/detail/SlideOffset.h"
#include "game/pieces/detail/TimeStepPiece.h"

namespace engine {
template <>
struct EnumNames<game::Pusher::PUSHER_TYPE> {
  using T = game::Pusher::PUSHER_TYPE;
  static constexpr std::pair<const char*, T> values[] = {
      {"LEFT_TO_RIGHT", T::LEFT_TO_RIGHT}, {"RIGHT_TO_LEFT", T::RIGHT_TO_LEFT}, {"TOP_TO_BOTTOM", T::TOP_TO_BOTTOM},
      {"BOTTOM_TO_TOP", T::BOTTOM_TO_TOP}};
};
}  // namespace engine

namespace game {

ENGINE_REGISTER_COMPONENT(Pusher);

void Pusher::Describe(engine::Fields<Pusher>& f) {
  f.Field("pusherType", &Pusher::_pusherType);
  detail::TargetTimeStepField(f, "targetTimeStep", &Pusher::_targetTimeStep);
  detail::MoveRangeField(f, "moveRange", &Pusher::_moveRange);
  detail::DurationField(f, "moveDuration", &Pusher::_moveDuration);
  detail::DurationField(f, "stayDuration", &Pusher::_stayDuration);
  f.Field("mpa", &Pusher::_mpa);
}

void Pusher::Awake() {
  _originalPosition = transform().localPosition();
  detail::CheckActivator(*this, _mpa);
  EventManager::Instance().OnTimeStepUpdate.Add(this, &Pusher::OnTimeStepUpdate);
}

void Pusher::OnDestroy() { EventManager::Instance().OnTimeStepUpdate.Remove(this, &Pusher::OnTimeStepUpdate); }

void Pusher::OnTimeStepUpdate() {
  if (!detail::IsMyStep(_targetTimeStep, _mpa)) return;
  // A new move replaces one still under way, so only one routine ever drives the position.
  StopRoutine(_motionCO);
  _motionCO = StartRoutine(Move());
}

engine::Routine Pusher::Move() {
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

engine::Routine Pusher::MoveBack() {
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

engine::Vec3 Pusher::GetEndPosition() const {
  static_assert(static_cast<int>(Pusher::LEFT_TO_RIGHT) == Platform::LEFT_TO_RIGHT &&
                static_cast<int>(Pusher::RIGHT_TO_LEFT) == Platform::RIGHT_TO_LEFT &&
                static_cast<int>(Pusher::TOP_TO_BOTTOM) == Platform::TOP_TO_BOTTOM &&
                static_cast<int>(Pusher::BOTTOM_TO_TOP) == Platform::BOTTOM_TO_TOP);
  const auto direction = static_cast<Platform::PLATFORM_TYPE>(_pusherType);
  return _originalPosition + detail::SlideOffset(direction, static_cast<float>(_moveRange));
}

}  // namespace game
