#include "engine/scene/Component.h"

#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Transform& Component::transform() const { return _object->transform(); }
Engine& Component::engine() const { return _object->engine(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  engine().SetComponentActive(*this, isActiveAndEnabled());
}

bool Component::isActiveAndEnabled() const {
  return _enabled && !_destroyRequested && _object->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return engine().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (handle.running()) engine().routines().Stop(handle.id());
  handle = RoutineHandle();
}

void Component::StopAllRoutines() { engine().routines().StopAll(this); }

}  // namespace engine
