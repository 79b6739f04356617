#pragma once
// The running scene: the objects of the active scene and the persistent ones, their lifecycle, deferred
// destroys and find by name, and what the objects' components reach through it: time, routines, the
// random source, the layers, the content, and the systems and services found by type.
// The platform's Engine is the one scene there is: it drives these phases frame by frame in its order.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/LayerTable.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Subsystem.h"

namespace engine {

class Assets;

class Scene {
 public:
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // --- Objects -------------------------------------------------------------------------------------
  // A new empty, active object at the root of the active scene.
  SceneObject& CreateObject(std::string name);
  // Requests destruction at the end of the frame (with all children).
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // The first active, not destroyed object with this name, in creation order; null if none.
  SceneObject* Find(std::string_view name) const;
  // Every live object (in creation order). Do not keep the reference across frames.
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return _objects; }
  // Takes objects built by a loader and wakes them (Awake, OnEnable) in order.
  void Adopt(std::vector<std::unique_ptr<SceneObject>> built);
  // Makes room in the scene's lists for `count` more builds like `built` to be adopted later, so that
  // adopting them grows no list (Find's lists are made for the names they have now).
  void MakeRoomFor(const std::vector<std::unique_ptr<SceneObject>>& built, std::size_t count);
  const std::string& activeSceneName() const { return _sceneName; }

  // --- Time, routines, randomness, layers -----------------------------------------------------------
  const Time& time() const { return _time; }
  void SetTimeScale(float scale) { _time.timeScale = scale < 0.0f ? 0.0f : scale; }
  void SetFixedDeltaTime(float dt) { _time.fixedDeltaTime = dt; }
  RoutineScheduler& routines() { return _routines; }
  Random& random() { return _random; }
  LayerTable& layers() { return _layers; }
  const LayerTable& layers() const { return _layers; }

  // --- Content, systems and services ---------------------------------------------------------------
  // The content folders (owned by the Engine, which sets them).
  Assets& assets() const;
  bool hasAssets() const { return _assets != nullptr; }
  template <class T>
  T& AddSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    _systems.push_back(SystemEntry{KeyOf<T>(), std::move(system)});
    return ref;
  }
  template <class T>
  T* system() const {
    for (const auto& e : _systems)
      if (e.type == KeyOf<T>()) return static_cast<T*>(e.system.get());
    return nullptr;
  }
  // Services the app provides (stored settings, games service...), found by type. Not owned.
  template <class T>
  void Provide(T* service) {
    for (auto& s : _services)
      if (s.first == KeyOf<T>()) { s.second = service; return; }
    _services.emplace_back(KeyOf<T>(), service);
  }
  template <class T>
  T* service() const {
    for (const auto& s : _services)
      if (s.first == KeyOf<T>()) return static_cast<T*>(s.second);
    return nullptr;
  }

  // --- Lifecycle plumbing used by SceneObject and Component ----------------------------------------
  void Wake(Component& c);
  void SetComponentActive(Component& c, bool active);
  // The object's active flag or parent changed: refreshes the active-in-hierarchy state of its subtree
  // and calls OnEnable/OnDisable (waking what never woke) where it changed. Linear in the subtree.
  void ObjectActivityChanged(SceneObject& object);
  // An adopted object's name changed: Find looks it up under the new one.
  void ObjectRenamed(SceneObject& object, const std::string& oldName);
  // A component joined an adopted object: the frame calls it from the next pass on (once started).
  void ComponentAttached(Component& c);

 protected:
  Scene() = default;
  // The Engine destroys everything first (DestroyEverything), while it is still the current engine.
  ~Scene() = default;

  // The phases of a frame, in the order the Engine calls them.
  Time& mutableTime() { return _time; }
  // Start for every component woken since the last call that is active and enabled.
  void StartPending();
  void CallFixedUpdate();
  void CallUpdate();
  // Carries out the destroy requests (those made while destroying too), then deletes what ended.
  void FlushDestroys();

  // Destroys every object but the persistent ones, then adopts `built` as the scene called `name`.
  void ReplaceScene(std::string name, std::vector<std::unique_ptr<SceneObject>> built);
  // Destroys every object, then the systems (before the services and content they use go).
  void DestroyEverything();
  void UseAssets(Assets* assets) { _assets = assets; }
  // By index: a hook may add a system (the new one is called in the same pass).
  template <class F>
  void ForEachSystem(F call) {
    for (std::size_t i = 0; i < _systems.size(); ++i) call(*_systems[i].system);
  }

 private:
  // Systems and services are found by type on hot paths (every blob shadow finds the ground probe each
  // frame): one address per type compares at once, where a type_index may compare names as strings.
  using TypeKey = const void*;
  template <class T>
  static TypeKey KeyOf() {
    static const char key = 0;
    return &key;
  }
  struct SystemEntry {
    TypeKey type;
    std::unique_ptr<Subsystem> system;
  };
  // The components of adopted objects whose type has one entry point of the frame, in call order (the
  // objects' creation order, then each object's component order). Components attached since the last
  // pass wait in `attached`, so that a call that adds one leaves the pass it runs in unchanged.
  struct PhaseList {
    std::vector<Component*> members;
    std::vector<Component*> attached;
    std::vector<Component*> merged;  // spare room for merging the two
  };
  // Calls `call` on every started, enabled member of the list on an active object (by index).
  template <class F>
  void ForEachRunningComponent(PhaseList& list, F call);
  void Enlist(Component& c);
  // Drops the components whose life ended (before they are deleted).
  void DropEnded(PhaseList& list);
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& c);
  void DeleteEnded();
  // Registers an object as adopted: its place in the creation order, and Find's index by name.
  void Register(SceneObject& object);
  void Unregister(SceneObject& object);
  void UnloadScene();
  // Room made at a scene's load in the lists a frame fills and empties (routines, destroy requests, ended
  // objects, the activity walk), so that play grows them only past these.
  static constexpr std::size_t kRoutinesRoom = 256;
  static constexpr std::size_t kDestroysRoom = 64;
  // Routine frames up to this size wait ready at a scene's start: the game's routines are all smaller.
  static constexpr std::size_t kRoutineFramesRoom = 512;
  void ReserveFrameLists();

  Time _time;
  RoutineScheduler _routines{_time};
  Random _random;
  LayerTable _layers;
  std::vector<std::unique_ptr<SceneObject>> _objects;
  // Adopted objects by name, each list in creation order, so that Find walks only objects of that name.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, std::vector<SceneObject*>, NameHash, std::equal_to<>> _byName;
  unsigned long long _nextSequence = 0;
  std::vector<Ref<SceneObject>> _destroyQueue;
  std::vector<Ref<Component>> _componentDestroyQueue;
  std::vector<Ref<SceneObject>> _objectsDestroying;  // the round FlushDestroys carries out
  std::vector<Ref<Component>> _componentsDestroying;
  std::vector<Ref<Component>> _toStart;
  // A component woke or turned active and enabled since StartPending last walked _toStart: only then can
  // the walk find one to start (the others wait on an inactive object or a disabled flag).
  bool _mayStart = false;
  // Ended since the last DeleteEnded (owners: objects that lost a component of theirs), so that finding
  // what to delete needs no walk over every object.
  std::vector<SceneObject*> _endedObjects;
  std::vector<SceneObject*> _endedComponentOwners;
  // Reused work lists of ObjectActivityChanged and DestroyNow, so that neither allocates once warm.
  std::vector<SceneObject*> _activityScratch;
  std::vector<SceneObject*> _destroyScratch;
  PhaseList _updaters;
  PhaseList _fixedUpdaters;
  std::string _sceneName;
  Assets* _assets = nullptr;
  std::vector<SystemEntry> _systems;
  std::vector<std::pair<TypeKey, void*>> _services;
};

}  // namespace engine
