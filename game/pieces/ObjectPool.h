#pragma once
// What every on-demand pool of scene objects shares: one live pool per scene, made on first use on a
// new object of the active scene named `Derived::NAME`; a list of idle objects, reused first in, first
// out; and the pool's end with its scene, which takes every object it made along (idle or in use; all
// are its children). The pools add what their objects are and how the list grows.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

template <class Derived>
class ObjectPool : public engine::Component {
 public:
  // The live pool; creates one on a new object of the active scene when there is none.
  static Derived& Instance() {
    if (!_instance) {
      engine::SceneObject& holder = engine::Engine::current().CreateObject(Derived::NAME);
      holder.AddComponent<Derived>();  // registers itself in Awake
    }
    return *_instance;
  }

  // Idle objects in the order they will be reused, first first.
  const std::vector<engine::Ref<engine::SceneObject>>& availableObjects() const { return _availableObjects; }

  void Awake() override {
    if (!_instance) _instance = static_cast<Derived*>(this);
    _availableObjects.reserve(kReservedIdle);
  }

  void OnDestroy() override {
    for (auto& go : _availableObjects)
      if (go) engine().Destroy(*go);
    _availableObjects.clear();
    engine().Destroy(object());
    if (_instance.get() == this) _instance.Reset();
  }

 protected:
  // Builds `count` objects of the template ahead (Engine::Prepare), with room for them among the
  // pool's children, so that the pool's next `count` objects of it only wake.
  void PrepareObjects(const std::string& templatePath, std::size_t count) {
    engine().Prepare(templatePath, count);
    transform().ReserveChildren(transform().children().capacity() + count);
  }

  // Deactivates the object and appends it to the idle list.
  void AddIdle(engine::SceneObject& go) {
    go.SetActive(false);
    _availableObjects.emplace_back(&go);
  }

  // The first idle object that `fits`, activated and taken out of the list; null when none fits. Objects
  // destroyed from outside leave empty handles: they are dropped, never handed out.
  template <class Fits>
  engine::SceneObject* TakeIdle(Fits fits) {
    std::erase_if(_availableObjects, [](const engine::Ref<engine::SceneObject>& go) { return !go; });
    auto it = std::find_if(_availableObjects.begin(), _availableObjects.end(),
                           [&fits](const engine::Ref<engine::SceneObject>& go) { return fits(*go); });
    if (it == _availableObjects.end()) return nullptr;
    engine::SceneObject* go = it->get();
    _availableObjects.erase(it);
    go->SetActive(true);
    return go;
  }

 private:
  // Room made with the pool for this many idle objects, more than a level keeps idle at once.
  static constexpr std::size_t kReservedIdle = 16;
  static inline engine::Ref<Derived> _instance;
  // A vector, not a deque: taking from the front and adding at the back would make a deque allocate a new
  // block every few dozen objects; a vector stops allocating once it has held the most idle objects at once.
  std::vector<engine::Ref<engine::SceneObject>> _availableObjects;
};

}  // namespace game
