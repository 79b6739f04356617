#pragma once
// A system driven by the frame loop (physics, visibility, audio, rendering, input, services), owned by
// the scene it works on. The platform's frame loop calls the hooks in this order each frame:
//   BeginFrame -> [FixedUpdate calls, PhysicsStep]* -> Update calls -> routines -> end-of-frame routines
//   -> AfterRoutines -> deferred destroys (ObjectDestroyed) -> scene load (SceneLoading, SceneLoaded) -> Render
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
class Component;
class SceneObject;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  // Start of the frame, after time advanced: read input, deliver service callbacks.
  virtual void BeginFrame(Scene&) {}
  // One physics step of length dt, after the components' FixedUpdate calls.
  virtual void PhysicsStep(Scene&, float /*dt*/) {}
  // After the frame's routines: visibility notifications and similar.
  virtual void AfterRoutines(Scene&) {}
  // A component is about to be deleted (its object too, or alone). Drop anything pointing at it.
  virtual void ComponentDestroyed(Component&) {}
  // A scene is about to be built and to replace the active one (before anything of it exists).
  virtual void SceneLoading(Scene&, const std::string& /*name*/) {}
  // A new scene became active (after its objects woke).
  virtual void SceneLoaded(Scene&) {}
  // `count` builds like `built` will join the scene later (objects prepared ahead): make room for them, so
  // that their joining in play allocates nothing.
  virtual void MakeRoomFor(const std::vector<std::unique_ptr<SceneObject>>& /*built*/, std::size_t /*count*/) {}
  // Draw the frame (windowed and screenshot runs).
  virtual void Render(Scene&) {}
};

}  // namespace engine
