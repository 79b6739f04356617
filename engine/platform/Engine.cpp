/*
 * Runs the engine's frame loop, builds objects from templates and replaces one scene with another.
 * RunFrame advances the clocks, then runs physics steps, updates, routines, destruction, a
 * requested scene load and rendering, in that order. LoadScene only stores a name that
 * ApplyPendingLoad picks up near the frame's end, while LoadSceneNow and StartEmptyScene switch at
 * once and are refused while _busy is above zero. Builds made ahead by Prepare wait in _prepared
 * until Instantiate takes them or a scene switch drops them.
 */
#include "engine/platform/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/assets/Assets.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
// A frame longer than this is treated as this long, so a stall cannot make physics spiral.
constexpr float kMaxFrameTime = 0.25f;
constexpr int kMaxPhysicsStepsPerFrame = 16;

// Marks a stretch where the scene's objects are being walked (a frame, a scene switch).
struct BusyScope {
  // Keeps a reference to the counter, so it is lowered again on every way out of the scope,
  // exceptions included.
  explicit BusyScope(int& counter) : depth(counter) { ++depth; }
  ~BusyScope() { --depth; }
  int& depth;
};
}  // namespace

Engine::Engine() : _previous(g_current) { g_current = this; }

Engine::~Engine() {
  // Left to member destruction, these builds would outlive _assets, because members go in reverse
  // order of declaration.
  _prepared.clear();
  // While this is still the current engine and the content still exists: OnDestroy may reach both.
  DestroyEverything();
  // Engines must be destroyed in reverse order of construction for this to restore the right one.
  g_current = _previous;
}

Engine& Engine::current() {
  assert(g_current && "no engine is running");
  return *g_current;
}
bool Engine::hasCurrent() { return g_current != nullptr; }

SceneObject* Engine::Instantiate(const std::string& templatePath, Transform* parent) {
  if (auto waiting = _prepared.find(templatePath); waiting != _prepared.end() && !waiting->second.empty()) {
    Build built = std::move(waiting->second.back());
    waiting->second.pop_back();
    // Taken before the vector is moved away; the object itself stays where it is on the heap.
    SceneObject* root = built.front().get();
    // Built without a parent: set now, keeping the local pose the template gave, as a build under it does.
    if (parent) root->transform().SetParent(parent, false);
    Adopt(std::move(built));
    return root;
  }
  try {
    auto built = assets().BuildTemplate(templatePath, parent);
    SceneObject* root = built.front().get();
    Adopt(std::move(built));
    return root;
  } catch (const LoadError& e) {
    LogError(e.what());
    return nullptr;
  }
}

bool Engine::Prepare(const std::string& templatePath, std::size_t count) {
  std::vector<Build>& waiting = _prepared[templatePath];
  waiting.reserve(count);
  try {
    // Counted before the loop changes the size: with 2 waiting and a count of 5, three are built
    // and more is 3. A count at or below what waits builds nothing and drops nothing. If a build
    // throws, those already finished stay waiting.
    const std::size_t more = count > waiting.size() ? count - waiting.size() : 0;
    while (waiting.size() < count) waiting.push_back(assets().BuildTemplate(templatePath, nullptr));
    if (more > 0) MakeRoomFor(waiting.back(), more);
  } catch (const LoadError& e) {
    LogError(e.what());
    return false;
  }
  return true;
}

std::size_t Engine::prepared(const std::string& templatePath) const {
  const auto waiting = _prepared.find(templatePath);
  return waiting == _prepared.end() ? 0 : waiting->second.size();
}

void Engine::SetAssets(std::unique_ptr<Assets> assets) {
  _assets = std::move(assets);
  UseAssets(_assets.get());
}

// A second request in the same frame replaces the first.
void Engine::LoadScene(std::string name) { _pendingScene = std::move(name); }

bool Engine::RefusedWhileBusy(const char* call, const std::string& name) const {
  if (_busy == 0) return false;
  LogError(std::string(call) + "(\"" + name + "\") called while a frame is running or a scene is being switched " +
           "(from an Update, a routine, a physics or trigger call, a system, or a lifecycle call): refused, " +
           "nothing changed. Use LoadScene (the load at the end of the frame) instead.");
  return true;
}

bool Engine::LoadSceneNow(const std::string& name) {
  if (RefusedWhileBusy("LoadSceneNow", name)) return false;
  // Systems hear this before the build is tried, so a failed load is not followed by SceneLoaded.
  ForEachSystem([&](Subsystem& s) { s.SceneLoading(*this, name); });
  std::vector<std::unique_ptr<SceneObject>> built;
  try {
    // Everything is built before the switch, so an error here leaves the current objects
    // untouched.
    built = assets().BuildScene(name);
  } catch (const LoadError& e) {
    LogError(e.what());
    return false;
  }
  SwitchScene(name, std::move(built));
  return true;
}

bool Engine::StartEmptyScene(std::string name) {
  if (RefusedWhileBusy("StartEmptyScene", name)) return false;
  SwitchScene(std::move(name), {});
  return true;
}

void Engine::SwitchScene(std::string name, std::vector<std::unique_ptr<SceneObject>> built) {
  // Held through SceneLoaded too, so neither a lifecycle call nor a system can start a second
  // switch inside this one.
  const BusyScope busy(_busy);
  _prepared.clear();  // made for the scene that ends
  ReplaceScene(std::move(name), std::move(built));
  ForEachSystem([&](Subsystem& s) { s.SceneLoaded(*this); });
}

void Engine::PhysicsSteps() {
  Time& time = mutableTime();
  _physicsAccumulator += time.deltaTime;
  int steps = 0;
  const double step = time.fixedDeltaTime;
  // With a step of 0.02, an accumulator of 0.05 gives two steps and leaves 0.01 for the next
  // frame. The 1e-9 lets a step run when rounding leaves the sum a hair short.
  while (step > 0.0 && _physicsAccumulator + 1e-9 >= step && steps < kMaxPhysicsStepsPerFrame) {
    time.inFixedStep = true;
    CallFixedUpdate();
    ForEachSystem([&](Subsystem& s) { s.PhysicsStep(*this, time.fixedDeltaTime); });
    time.inFixedStep = false;
    _physicsAccumulator -= step;
    ++steps;
  }
  // At the cap the remaining time is dropped rather than carried over, so game time runs ahead of
  // physics instead of later frames having to catch up.
  if (steps == kMaxPhysicsStepsPerFrame) _physicsAccumulator = 0.0;
}

void Engine::ApplyPendingLoad() {
  if (!_pendingScene) return;
  const std::string name = std::move(*_pendingScene);
  // Cleared before loading, so a LoadScene call made during the switch survives and is applied in
  // the next frame.
  _pendingScene.reset();
  // The one point of the frame where nothing walks the objects: the load may replace them.
  --_busy;
  LoadSceneNow(name);
  ++_busy;
}

void Engine::RestoreClock(const Time& time, double physicsAccumulator) {
  assert(_busy == 0 && "RestoreClock called from inside a frame");
  mutableTime() = time;
  // The given clock may have been copied during a physics step.
  mutableTime().inFixedStep = false;
  _physicsAccumulator = physicsAccumulator;
}

void Engine::RunFrame(float unscaledDeltaTime) {
  assert(_busy == 0 && "RunFrame called from inside a frame");
  const BusyScope busy(_busy);
  // A negative length becomes 0, and one of 1 second becomes 0.25.
  const float dt = std::clamp(unscaledDeltaTime, 0.0f, kMaxFrameTime);
  Time& time = mutableTime();
  ++time.frameCount;
  time.unscaledDeltaTime = dt;
  time.deltaTime = dt * time.timeScale;
  time.unscaledTime += dt;
  time.time += time.deltaTime;

  ForEachSystem([&](Subsystem& s) { s.BeginFrame(*this); });
  StartPending();
  PhysicsSteps();
  // Repeated so that what the physics steps left pending is handled before CallUpdate.
  StartPending();
  CallUpdate();
  routines().RunFramePhase();
  routines().RunEndOfFramePhase();
  ForEachSystem([&](Subsystem& s) { s.AfterRoutines(*this); });
  FlushDestroys();
  ApplyPendingLoad();
  ForEachSystem([&](Subsystem& s) { s.Render(*this); });
}

}  // namespace engine
