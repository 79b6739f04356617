#pragma once
// The running engine: the objects of the active scene and the persistent ones, time, routines,
// the systems, and the frame loop that drives them. Drivers (headless, desktop) call RunFrame.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Subsystem.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/LayerTable.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Assets;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that is running (the last one constructed and not yet destroyed). The game's
  // singletons reach the scene through it; everything else gets its engine passed in.
  static Engine& current();
  static bool hasCurrent();

  // --- Objects -------------------------------------------------------------------------------------
  // A new empty, active object at the root of the active scene.
  SceneObject& CreateObject(std::string name);
  // A new object from the template at a resource path ("Objects/Player"), woken before returning.
  // Null (with the error logged) when the template is missing or malformed.
  SceneObject* Instantiate(const std::string& templatePath, Transform* parent = nullptr);
  // Requests destruction at the end of the frame (with all children).
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // The first active, not destroyed object with this name, in creation order; null if none.
  SceneObject* Find(std::string_view name) const;
  // Every live object (in creation order). Do not keep the reference across frames.
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return _objects; }
  // Takes objects built by a loader and wakes them (Awake, OnEnable) in order.
  void Adopt(std::vector<std::unique_ptr<SceneObject>> built);

  // --- Scenes --------------------------------------------------------------------------------------
  const std::string& activeSceneName() const { return _sceneName; }
  // Requests a scene load; it takes effect at the end of the current frame.
  void LoadScene(std::string name);
  // Loads a scene at once (start-up, tests). False with the error logged if it cannot be loaded;
  // the current objects are then left as they were.
  bool LoadSceneNow(const std::string& name);
  // Makes an empty scene with this name active (tests, code-built scenes).
  void StartEmptyScene(std::string name);

  // --- Time and the loop ---------------------------------------------------------------------------
  const Time& time() const { return _time; }
  void SetTimeScale(float scale) { _time.timeScale = scale < 0.0f ? 0.0f : scale; }
  void SetFixedDeltaTime(float dt) { _time.fixedDeltaTime = dt; }
  // Asks the driver to end the run after the current frame (window closed, a level that cannot run).
  void RequestQuit() { _quitRequested = true; }
  bool quitRequested() const { return _quitRequested; }
  // Runs one frame of the given real length (see Subsystem.h for the order).
  void RunFrame(float unscaledDeltaTime);
  RoutineScheduler& routines() { return _routines; }
  Random& random() { return _random; }
  LayerTable& layers() { return _layers; }
  const LayerTable& layers() const { return _layers; }

  // --- Content and systems -------------------------------------------------------------------------
  void SetAssets(std::unique_ptr<Assets> assets);
  Assets& assets();
  bool hasAssets() const { return _assets != nullptr; }
  template <class T>
  T& AddSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    _systems.push_back(Entry{std::type_index(typeid(T)), std::move(system)});
    return ref;
  }
  template <class T>
  T* system() const {
    for (const auto& e : _systems)
      if (e.type == std::type_index(typeid(T))) return static_cast<T*>(e.system.get());
    return nullptr;
  }

  // Services the app provides (stored settings, games service...), found by type. Not owned.
  template <class T>
  void Provide(T* service) {
    for (auto& s : _services)
      if (s.first == std::type_index(typeid(T))) { s.second = service; return; }
    _services.emplace_back(std::type_index(typeid(T)), service);
  }
  template <class T>
  T* service() const {
    for (const auto& s : _services)
      if (s.first == std::type_index(typeid(T))) return static_cast<T*>(s.second);
    return nullptr;
  }

  // Lifecycle plumbing used by SceneObject and Component.
  void Wake(Component& c);
  void SetComponentActive(Component& c, bool active);
  void ObjectActivityChanged(SceneObject& object);

 private:
  struct Entry {
    std::type_index type;
    std::unique_ptr<Subsystem> system;
  };
  // By index: a hook may add a system (the new one is called in the same pass).
  template <class F>
  void ForEachSystem(F call) {
    for (std::size_t i = 0; i < _systems.size(); ++i) call(*_systems[i].system);
  }
  void StartPending();
  void PhysicsSteps();
  void CallUpdate();
  void FlushDestroys();
  void DeleteEnded();
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& c);
  void UnloadScene();
  void ApplyPendingLoad();

  Time _time;
  RoutineScheduler _routines{_time};
  Random _random;
  LayerTable _layers;
  std::vector<std::unique_ptr<SceneObject>> _objects;
  std::vector<Ref<SceneObject>> _destroyQueue;
  std::vector<Ref<Component>> _componentDestroyQueue;
  std::vector<Ref<Component>> _toStart;
  std::string _sceneName;
  std::optional<std::string> _pendingScene;
  std::unique_ptr<Assets> _assets;
  std::vector<Entry> _systems;
  std::vector<std::pair<std::type_index, void*>> _services;
  double _physicsAccumulator = 0.0;
  Engine* _previous = nullptr;
  bool _quitRequested = false;
};

}  // namespace engine
