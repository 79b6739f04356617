/*
 * Forwards a component's calls to its object and scene: SetEnabled reports the new state to the
 * scene, and routines go to the scene's scheduler with the component as owner.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Scene.h"

namespace engine {

Transform& Component::transform() const { return _object->transform(); }
Scene& Component::scene() const { return _object->scene(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  scene().SetComponentActive(*this, isActiveAndEnabled());
}

bool Component::isActiveAndEnabled() const {
  return _enabled && !_destroyRequested && _object->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return scene().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (handle.running()) scene().routines().Stop(handle.id());
  // Cleared at once, even when a routine stopping itself still runs on to its next suspension.
  handle = RoutineHandle();
}

void Component::StopAllRoutines() { scene().routines().StopAll(this); }

}  // namespace engine
