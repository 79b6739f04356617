#pragma once
// The running engine: the one scene there is (engine/scene/Scene.h owns the objects, their lifecycle, the
// systems and services), the content folders, and the frame loop that drives it all in the frame order.
// Drivers (headless, desktop) call RunFrame.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

class Engine : public Scene {
 public:
  Engine();
  ~Engine();

  // The engine that is running (the last one constructed and not yet destroyed). The game's
  // singletons reach the scene through it; everything else gets its engine passed in.
  static Engine& current();
  static bool hasCurrent();

  // --- Objects from content ------------------------------------------------------------------------
  // A new object from the template at a resource path ("Objects/Player"), woken before returning.
  // Null (with the error logged) when the template is missing or malformed.
  // A build prepared for the template is used first (see Prepare), so then it only wakes the objects.
  SceneObject* Instantiate(const std::string& templatePath, Transform* parent = nullptr);
  // Builds the template's objects ahead, until `count` builds wait for Instantiate, so that those
  // instantiations read, parse and build nothing. A waiting build is not in the scene: nothing of it has
  // woken, it raises nothing and draws no random numbers; it is dropped with the active scene. False with
  // the error logged when the template is missing or malformed.
  bool Prepare(const std::string& templatePath, std::size_t count);
  // How many builds of the template wait for Instantiate.
  std::size_t prepared(const std::string& templatePath) const;

  // --- Scenes --------------------------------------------------------------------------------------
  // Requests a scene load; it takes effect at the end of the current frame.
  void LoadScene(std::string name);
  // Loads a scene at once (start-up, tests). False with the error logged if it cannot be loaded;
  // the current objects are then left as they were. Refused (false, error logged) while a frame runs
  // or a scene is being switched: the objects being walked would be deleted under the caller. Use
  // LoadScene there.
  bool LoadSceneNow(const std::string& name);
  // Makes an empty scene with this name active (tests, code-built scenes). Refused like LoadSceneNow.
  bool StartEmptyScene(std::string name);

  // --- The loop ------------------------------------------------------------------------------------
  // Asks the driver to end the run after the current frame (window closed, a level that cannot run).
  void RequestQuit() { _quitRequested = true; }
  bool quitRequested() const { return _quitRequested; }
  // Runs one frame of the given real length (see engine/scene/Subsystem.h for the order).
  void RunFrame(float unscaledDeltaTime);
  // The game time not yet taken by a physics step.
  double physicsAccumulator() const { return _physicsAccumulator; }
  // Sets the clocks and the physics step's leftover time as they were at some earlier moment, so that a
  // recorded attempt starts at the very times its recording did. Between frames only.
  void RestoreClock(const Time& time, double physicsAccumulator);

  // --- Content -------------------------------------------------------------------------------------
  void SetAssets(std::unique_ptr<Assets> assets);

 private:
  bool RefusedWhileBusy(const char* call, const std::string& name) const;
  void SwitchScene(std::string name, std::vector<std::unique_ptr<SceneObject>> built);
  void PhysicsSteps();
  void ApplyPendingLoad();

  using Build = std::vector<std::unique_ptr<SceneObject>>;
  // Builds waiting for Instantiate, by template path, taken last first.
  std::unordered_map<std::string, std::vector<Build>> _prepared;
  std::optional<std::string> _pendingScene;
  std::unique_ptr<Assets> _assets;
  double _physicsAccumulator = 0.0;
  Engine* _previous = nullptr;
  bool _quitRequested = false;
  int _busy = 0;  // frames and scene switches under way
};

// Every Scene is the running Engine (its constructor is for the Engine only).
inline Engine& EngineOf(Scene& scene) { return static_cast<Engine&>(scene); }
inline Engine& SceneObject::engine() const { return EngineOf(scene()); }
inline Engine& Component::engine() const { return EngineOf(scene()); }

}  // namespace engine
