#pragma once
// The shared time step of a level: every 0.25 s of game time the step value advances through
// 0, 0.25, ..., 4.0 and back to 0, and OnTimeStepUpdate is raised. Moving pieces start on their step.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class TimeController : public engine::Component {
 public:
  static constexpr const char* NAME = "TimeController";
  static constexpr float TIME_STEP_MAX = 4.0f;
  static constexpr float STEP_FRACTION = 0.25f;

  // The current controller; creates one (on a new object of the active scene) when there is none
  // or the last one went with its scene.
  static TimeController& Instance();

  // The step value last announced; -0.25 before the first announcement.
  float timeStep() const { return _timeStep; }

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine StepRoutine();

  static inline engine::Ref<TimeController> s_instance;
  float _timeStep = -STEP_FRACTION;
  engine::RoutineHandle _stepCO;
};

}  // namespace game
