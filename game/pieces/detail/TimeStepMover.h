#pragma once
// What Platform, Pusher, PusherBridge and RotatingPlatform do alike: on their step of the shared time step,
// while their gate is on screen, they blend their local pose (position or rotation) to an end pose in
// `moveDuration` seconds, stay `stayDuration` seconds, and blend back to the pose they were created with.
// Both legs are linear in scaled frame time. A piece names its end pose; its registration stays its own.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/pieces/detail/TimeStepPiece.h"

namespace game {
class MovablePieceActivator;
}

namespace game::detail {

// Pose is engine::Vec3 (local position) or engine::Quat (local rotation).
template <class Pose>
class TimeStepMover : public engine::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

 protected:
  // The content fields every such piece has: targetTimeStep, moveDuration, stayDuration, mpa.
  template <class T>
  static void DescribeTiming(engine::Fields<T>& f) {
    TargetTimeStepField(f, "targetTimeStep", static_cast<float T::*>(&T::_targetTimeStep));
    DurationField(f, "moveDuration", static_cast<float T::*>(&T::_moveDuration));
    DurationField(f, "stayDuration", static_cast<float T::*>(&T::_stayDuration));
    f.Field("mpa", static_cast<engine::Ref<MovablePieceActivator> T::*>(&T::_mpa));
  }

  // The local pose at creation, where every return ends.
  const Pose& originalPose() const { return _originalPose; }

 private:
  // The far end of the move, from the original pose.
  virtual Pose GetEndPose() const = 0;

  void OnTimeStepUpdate();
  engine::Routine Move();
  engine::Routine MoveBack();

  float _targetTimeStep = 0.0f;
  float _moveDuration = 1.0f;
  float _stayDuration = 1.0f;
  engine::Ref<MovablePieceActivator> _mpa;
  Pose _originalPose{};
  engine::RoutineHandle _motionCO;  // the move or the return under way
};

// Defined for these two in TimeStepMover.cpp.
extern template class TimeStepMover<engine::Vec3>;
extern template class TimeStepMover<engine::Quat>;

}  // namespace game::detail
