/*
 * Keeps a repeating step going by chaining routines: each one waits, advances the value, raises
 * the event and starts its successor.
 */
#include "game/core/TimeController.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TimeController);

TimeController& TimeController::Instance() {
  if (!s_instance) {
    engine::SceneObject& holder = engine::Engine::current().CreateObject(NAME);
    holder.AddComponent<TimeController>();  // registers itself in Awake
  }
  return *s_instance;
}

void TimeController::Awake() {
  if (!s_instance) s_instance = this;
  _timeStep = -STEP_FRACTION;
  _stepCO = StartRoutine(StepRoutine());
}

void TimeController::OnDestroy() {
  // Only the registered controller clears the reference; another one being destroyed leaves it
  // alone.
  if (s_instance.get() == this) s_instance.Reset();
}

engine::Routine TimeController::StepRoutine() {
  co_await engine::Seconds(STEP_FRACTION);
  // From -0.25 the first step gives 0; 3.75 gives 4.0, and 4.0 gives 0. Quarters are exact in a
  // float, so the comparison never drifts.
  _timeStep = _timeStep < TIME_STEP_MAX ? _timeStep + STEP_FRACTION : 0.0f;
  EventManager::Instance().Dispatch(EventManager::Instance().OnTimeStepUpdate);
  _stepCO = StartRoutine(StepRoutine());
}

}  // namespace game
