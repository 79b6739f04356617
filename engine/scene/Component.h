#pragma once
// Base of every behaviour attached to a scene object. A component overrides only the entry points it needs.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {

class Engine;
class Scene;
class SceneObject;
class Transform;
struct Collision;

// The per-frame entry points a component type has its own version of: the frame calls only those.
struct ComponentPhases {
  bool update = true;
  bool fixedUpdate = true;
};

class Component;

// A type has its own Update when &T::Update names a member of a class below Component. A member
// hidden from this check (declared private) counts as its own, so nothing that updates is skipped.
template <class T>
constexpr ComponentPhases PhasesOf() {
  ComponentPhases phases;
  if constexpr (requires { &T::Update; }) phases.update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  if constexpr (requires { &T::FixedUpdate; })
    phases.fixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  return phases;
}

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& object() const { return *_object; }
  Transform& transform() const;
  Scene& scene() const;
  // The scene as the running Engine (defined in engine/platform/Engine.h, for code above the engine).
  inline Engine& engine() const;
  // The registered type name ("Player"), used in content files and error messages.
  const std::string& typeName() const { return _typeName; }

  bool enabled() const { return _enabled; }
  // Disabling stops the frame and physics-step calls (routines keep running); calls OnDisable/OnEnable.
  void SetEnabled(bool enabled);
  // True when enabled and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Starts a routine owned by this component. It runs at once up to its first wait.
  RoutineHandle StartRoutine(Routine routine);
  // Stops the routine behind the handle (if still running) and clears the handle.
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  Lifetime& lifetime() { return _lifetime; }

  // Builds a component of type T that the frame calls for the entry points T has (PhasesOf).
  template <class T, class... Args>
  static std::unique_ptr<T> Make(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->_phases = PhasesOf<T>();
    return component;
  }
  const ComponentPhases& phases() const { return _phases; }

  // --- Entry points -------------------------------------------------------------------------------
  // Once, when the whole template or scene this component came with exists and its object is active
  // (or when the object is first activated). References to other objects of the same file are set.
  virtual void Awake() {}
  // After Awake, and whenever the component becomes enabled and active again.
  virtual void OnEnable() {}
  // When the component stops being enabled and active (also before OnDestroy).
  virtual void OnDisable() {}
  // Once, before the first Update or FixedUpdate this component receives.
  virtual void Start() {}
  // Every frame, in object order, while enabled and active. Frame time is the scaled frame time.
  virtual void Update() {}
  // Every physics step, before the world steps. Frame time reads as the physics step length here.
  virtual void FixedUpdate() {}
  // After the world step: a body entered / left a trigger of this object (or this body entered one).
  virtual void OnTriggerEnter(SceneObject& /*other*/) {}
  virtual void OnTriggerExit(SceneObject& /*other*/) {}
  // After the world step: solid contact began, continues (every step) or ended.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  // After the routines of the frame: a drawn part of this object came into / left every camera's view.
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  // When the component or its object is destroyed (end of frame), after OnDisable. Its routines are gone.
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* _object = nullptr;
  std::string _typeName;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledCalled = false;  // OnEnable was the last of OnEnable/OnDisable to run
  bool _destroyRequested = false;
  ComponentPhases _phases;  // every phase unless built through Make
  unsigned _slot = 0;       // place among its object's components, for the frame's call order
  Lifetime _lifetime;
};

}  // namespace engine
