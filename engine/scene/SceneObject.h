#pragma once
// An entity of the running game: a name, an active flag, a layer, a transform and components.
// Created and owned by the Scene (from templates, scene files, or code); destroyed at the end of a frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentTypeNames.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {

class Engine;
class Scene;

class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Scene& scene() const { return _scene; }
  // The scene as the running Engine (defined in engine/platform/Engine.h, for code above the engine).
  inline Engine& engine() const;
  const std::string& name() const { return _name; }
  void SetName(std::string name);

  bool activeSelf() const { return _active; }
  // Own flag and every ancestor's; kept up to date on SetActive and reparenting.
  bool activeInHierarchy() const { return _activeInHierarchy; }
  // Activating wakes components that never woke; deactivating disables them and ends their routines.
  void SetActive(bool active);

  int layer() const { return _layer; }
  const std::string& layerName() const;
  void SetLayer(int layer) {
    if (layer == _layer) return;
    _layer = layer;
    _transform.TellWatchers();
  }

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }

  // Survives scene loads (with its children). Applies to the object itself; a persistent object
  // parented under a scene object is detached, not destroyed, when that scene unloads.
  void SetPersistent(bool persistent = true) { _persistent = persistent; }
  bool persistent() const { return _persistent; }
  // True if this object or an ancestor is persistent.
  bool kept() const;

  bool destroyRequested() const { return _destroyRequested; }

  // Adds a component; it wakes at once when the object is active (code-created components).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = Component::Make<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned), RegisteredTypeName(typeid(T)));
    WakeIfActive(ref);
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components)
      if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->_destroyRequested) return typed;
    return nullptr;
  }
  // Searches this object, then its descendants depth first (active or not).
  template <class T>
  T* GetComponentInChildren() const {
    std::vector<const SceneObject*> pending{this};
    while (!pending.empty()) {
      const SceneObject* o = pending.back();
      pending.pop_back();
      if (T* found = o->GetComponent<T>()) return found;
      const auto& children = o->_transform.children();
      for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(&(*child)->object());
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  Lifetime& lifetime() { return _lifetime; }

  // Used by the loaders: attach a component built by the registry without waking it.
  Component& Attach(std::unique_ptr<Component> component, std::string typeName);
  // Called by Transform when the parent changes (activity may change with it).
  void HierarchyChanged();

 private:
  friend class Scene;
  void WakeIfActive(Component& c);

  Scene& _scene;
  std::string _name;
  bool _active = true;
  bool _persistent = false;
  bool _destroyRequested = false;
  bool _activeInHierarchy = true;
  bool _adopted = false;  // registered with the scene (loaders build objects before adopting them)
  unsigned long long _sequence = 0;  // place in the scene's creation order, once adopted
  unsigned _nextSlot = 0;
  int _layer = 0;
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
  Lifetime _lifetime;
};

}  // namespace engine
