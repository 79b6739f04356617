/*
 * Runs a timed there-and-back motion as two chained coroutines. A time-step announcement that
 * passes the gate starts Move, which ends by starting MoveBack. Both are held in the same handle,
 * so a fresh trigger stops whichever leg is running. One template body serves positions and
 * rotations, and the PoseAccess specialisation supplies the reading, writing and blending.
 */
#include "game/pieces/detail/TimeStepMover.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/EventManager.h"
#include "game/pieces/MovablePieceActivator.h"

namespace game::detail {

namespace {

// How each kind of pose is read, written and blended on a transform.
template <class Pose>
struct PoseAccess;

template <>
struct PoseAccess<engine::Vec3> {
  static engine::Vec3 Get(const engine::Transform& t) { return t.localPosition(); }
  static void Set(engine::Transform& t, const engine::Vec3& p) { t.SetLocalPosition(p); }
  static engine::Vec3 Blend(const engine::Vec3& a, const engine::Vec3& b, float s) { return glm::mix(a, b, s); }
};

template <>
struct PoseAccess<engine::Quat> {
  static engine::Quat Get(const engine::Transform& t) { return t.localRotation(); }
  static void Set(engine::Transform& t, const engine::Quat& q) { t.SetLocalRotation(q); }
  static engine::Quat Blend(const engine::Quat& a, const engine::Quat& b, float s) { return Nlerp(a, b, s); }
};

}  // namespace

template <class Pose>
void TimeStepMover<Pose>::Awake() {
  // Read before subscribing, so no step can move the piece before its resting pose is known.
  _originalPose = PoseAccess<Pose>::Get(transform());
  CheckActivator(*this, _mpa);
  EventManager::Instance().OnTimeStepUpdate.Add(this, &TimeStepMover::OnTimeStepUpdate);
}

template <class Pose>
void TimeStepMover<Pose>::OnDestroy() {
  EventManager::Instance().OnTimeStepUpdate.Remove(this, &TimeStepMover::OnTimeStepUpdate);
}

template <class Pose>
void TimeStepMover<Pose>::OnTimeStepUpdate() {
  if (!IsMyStep(_targetTimeStep, _mpa)) return;
  // A new move replaces one still under way, so only one routine ever drives the pose.
  StopRoutine(_motionCO);
  _motionCO = StartRoutine(Move());
}

template <class Pose>
engine::Routine TimeStepMover<Pose>::Move() {
  using Access = PoseAccess<Pose>;
  float t = 0.0f;
  // The leg starts from wherever the piece is now, so a trigger during a return causes no jump; it
  // still takes the full moveDuration.
  const Pose start = Access::Get(transform());
  const Pose end = GetEndPose();
  while (t < 1.0f) {
    Access::Set(transform(), Access::Blend(start, end, t));
    t = Advance(*this, t, _moveDuration);
    co_await engine::NextFrame();
  }
  // The loop ends without drawing t >= 1, so the exact end is set here. With a duration of 1 s and
  // frames of 0.4 s, the last blend is at 0.8.
  Access::Set(transform(), end);
  _motionCO = StartRoutine(MoveBack());
}

template <class Pose>
engine::Routine TimeStepMover<Pose>::MoveBack() {
  using Access = PoseAccess<Pose>;
  co_await engine::Seconds(_stayDuration);
  float t = 0.0f;
  const Pose start = Access::Get(transform());
  while (t < 1.0f) {
    Access::Set(transform(), Access::Blend(start, _originalPose, t));
    t = Advance(*this, t, _moveDuration);
    co_await engine::NextFrame();
  }
  // Landing exactly on the stored pose keeps rounding errors from adding up over repeated cycles.
  Access::Set(transform(), _originalPose);
}

template class TimeStepMover<engine::Vec3>;
template class TimeStepMover<engine::Quat>;

}  // namespace game::detail
