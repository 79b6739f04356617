#include "engine/platform/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/assets/Assets.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Log.h"
#include "engine/platform/Subsystem.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
// A frame longer than this is treated as this long, so a stall cannot make physics spiral.
constexpr float kMaxFrameTime = 0.25f;
constexpr int kMaxPhysicsStepsPerFrame = 16;
}  // namespace

Engine::Engine() : _previous(g_current) { g_current = this; }

Engine::~Engine() {
  // Destroy every object while the systems still exist: components unsubscribe and release bodies.
  for (auto& o : _objects)
    if (!o->transform().parent()) o->_destroyRequested = true;
  for (std::size_t i = 0; i < _objects.size(); ++i)
    if (!_objects[i]->transform().parent()) DestroyNow(*_objects[i]);
  DeleteEnded();
  _objects.clear();
  _systems.clear();
  g_current = _previous;
}

Engine& Engine::current() {
  assert(g_current && "no engine is running");
  return *g_current;
}
bool Engine::hasCurrent() { return g_current != nullptr; }

SceneObject& Engine::CreateObject(std::string name) {
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& object = *owned;
  object._adopted = true;
  object._wasActiveInHierarchy = true;
  _objects.push_back(std::move(owned));
  return object;
}

SceneObject* Engine::Instantiate(const std::string& templatePath, Transform* parent) {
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

void Engine::Adopt(std::vector<std::unique_ptr<SceneObject>> built) {
  std::vector<SceneObject*> order;
  for (auto& o : built) {
    o->_adopted = true;
    o->_wasActiveInHierarchy = o->activeInHierarchy();
    order.push_back(o.get());
    _objects.push_back(std::move(o));
  }
  for (SceneObject* o : order) {
    if (!o->activeInHierarchy() || o->_destroyRequested) continue;
    for (std::size_t i = 0; i < o->_components.size(); ++i) Wake(*o->_components[i]);
  }
}

void Engine::Wake(Component& c) {
  if (c._awoken || c._destroyRequested) return;
  c._awoken = true;
  c.Awake();
  _toStart.push_back(Ref<Component>(&c));
  if (c.isActiveAndEnabled() && !c._enabledCalled) {
    c._enabledCalled = true;
    c.OnEnable();
  }
}

void Engine::SetComponentActive(Component& c, bool active) {
  if (!c._awoken) {
    if (active) Wake(c);
    return;
  }
  if (active && !c._enabledCalled) {
    c._enabledCalled = true;
    c.OnEnable();
  } else if (!active && c._enabledCalled) {
    c._enabledCalled = false;
    c.OnDisable();
  }
}

void Engine::ObjectActivityChanged(SceneObject& object) {
  if (!object._adopted) return;
  const bool now = object.activeInHierarchy();
  if (now != object._wasActiveInHierarchy) {
    object._wasActiveInHierarchy = now;
    for (std::size_t i = 0; i < object._components.size(); ++i) {
      Component& c = *object._components[i];
      if (c._destroyRequested) continue;
      if (now) {
        if (!c._awoken) Wake(c);
        else if (c._enabled) SetComponentActive(c, true);
      } else {
        SetComponentActive(c, false);
        _routines.StopAll(&c);
      }
    }
  }
  const std::vector<Transform*> children = object.transform().children();
  for (Transform* child : children) ObjectActivityChanged(child->object());
}

void Engine::Destroy(SceneObject& object) {
  if (object._destroyRequested) return;
  object._destroyRequested = true;
  _destroyQueue.push_back(Ref<SceneObject>(&object));
}

void Engine::Destroy(Component& component) {
  if (component._destroyRequested) return;
  _componentDestroyQueue.push_back(Ref<Component>(&component));
}

SceneObject* Engine::Find(std::string_view name) const {
  for (const auto& o : _objects)
    if (o->_adopted && !o->_destroyRequested && o->name() == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

void Engine::SetAssets(std::unique_ptr<Assets> assets) { _assets = std::move(assets); }

Assets& Engine::assets() {
  assert(_assets && "the engine has no content folders (SetAssets)");
  return *_assets;
}

void Engine::LoadScene(std::string name) { _pendingScene = std::move(name); }

bool Engine::LoadSceneNow(const std::string& name) {
  std::vector<std::unique_ptr<SceneObject>> built;
  try {
    built = assets().BuildScene(name);
  } catch (const LoadError& e) {
    LogError(e.what());
    return false;
  }
  UnloadScene();
  _sceneName = name;
  Adopt(std::move(built));
  ForEachSystem([&](Subsystem& s) { s.SceneLoaded(*this); });
  return true;
}

void Engine::StartEmptyScene(std::string name) {
  UnloadScene();
  _sceneName = std::move(name);
  ForEachSystem([&](Subsystem& s) { s.SceneLoaded(*this); });
}

void Engine::UnloadScene() {
  // Persistent objects parented under scene objects are detached so they survive.
  for (std::size_t i = 0; i < _objects.size(); ++i) {
    SceneObject& o = *_objects[i];
    if (o.kept()) continue;
    const std::vector<Transform*> children = o.transform().children();
    for (Transform* child : children)
      if (child->object().kept()) child->SetParent(nullptr, true);
  }
  for (std::size_t i = 0; i < _objects.size(); ++i) {
    SceneObject& o = *_objects[i];
    if (!o.kept() && !o.transform().parent()) {
      o._destroyRequested = true;
      DestroyNow(o);
    }
  }
  FlushDestroys();
}

void Engine::DestroyNow(SceneObject& object) {
  if (object.lifetime().Watch().expired()) return;
  // Every object of the subtree gets its calls first; their lifetimes all end together afterwards.
  std::vector<SceneObject*> subtree{&object};
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (Transform* child : subtree[i]->transform().children()) subtree.push_back(&child->object());
  for (SceneObject* o : subtree) {
    o->_destroyRequested = true;
    for (std::size_t i = 0; i < o->_components.size(); ++i) DestroyComponentNow(*o->_components[i]);
  }
  for (SceneObject* o : subtree) o->lifetime().End();
}

void Engine::DestroyComponentNow(Component& c) {
  if (c.lifetime().Watch().expired()) return;
  c._destroyRequested = true;
  if (c._enabledCalled) {
    c._enabledCalled = false;
    c.OnDisable();
  }
  _routines.StopAll(&c);
  if (c._awoken) c.OnDestroy();
  _routines.StopAll(&c);  // OnDestroy may have started one
  ForEachSystem([&](Subsystem& s) { s.ComponentDestroyed(c); });
  c.lifetime().End();
}

void Engine::FlushDestroys() {
  // Destroy calls made inside OnDestroy land in the queues again; loop until they are empty.
  while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
    auto components = std::move(_componentDestroyQueue);
    _componentDestroyQueue.clear();
    for (auto& ref : components)
      if (Component* c = ref.get()) DestroyComponentNow(*c);
    auto objects = std::move(_destroyQueue);
    _destroyQueue.clear();
    for (auto& ref : objects)
      if (SceneObject* o = ref.get()) DestroyNow(*o);
  }
  DeleteEnded();
}

void Engine::DeleteEnded() {
  // Unhook ended objects from the hierarchy while every object still exists, then delete them.
  for (auto& o : _objects) {
    if (!o->lifetime().Watch().expired()) continue;
    const std::vector<Transform*> children = o->transform().children();
    for (Transform* child : children) child->SetParent(nullptr, false);
    o->transform().SetParent(nullptr, false);
  }
  for (auto& o : _objects) {
    auto& cs = o->_components;
    if (std::any_of(cs.begin(), cs.end(), [](const auto& c) { return c->lifetime().Watch().expired(); }) &&
        !o->lifetime().Watch().expired())
      cs.erase(std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return c->lifetime().Watch().expired(); }),
               cs.end());
  }
  _objects.erase(std::remove_if(_objects.begin(), _objects.end(),
                                [](const auto& o) { return o->lifetime().Watch().expired(); }),
                 _objects.end());
}

void Engine::StartPending() {
  for (std::size_t i = 0; i < _toStart.size(); ++i) {
    Component* c = _toStart[i].get();
    if (!c || c->_started || !c->isActiveAndEnabled()) continue;
    c->_started = true;
    c->Start();
  }
  _toStart.erase(std::remove_if(_toStart.begin(), _toStart.end(),
                                [](const Ref<Component>& r) { return !r || r->_started; }),
                 _toStart.end());
}

void Engine::PhysicsSteps() {
  _physicsAccumulator += _time.deltaTime;
  int steps = 0;
  const double step = _time.fixedDeltaTime;
  while (step > 0.0 && _physicsAccumulator + 1e-9 >= step && steps < kMaxPhysicsStepsPerFrame) {
    _time.inFixedStep = true;
    for (std::size_t i = 0; i < _objects.size(); ++i) {
      SceneObject& o = *_objects[i];
      if (o._destroyRequested || !o._adopted || !o.activeInHierarchy()) continue;
      for (std::size_t k = 0; k < o._components.size(); ++k) {
        Component& c = *o._components[k];
        if (c._started && c._enabled && !c._destroyRequested) c.FixedUpdate();
      }
    }
    ForEachSystem([&](Subsystem& s) { s.PhysicsStep(*this, _time.fixedDeltaTime); });
    _time.inFixedStep = false;
    _physicsAccumulator -= step;
    ++steps;
  }
  if (steps == kMaxPhysicsStepsPerFrame) _physicsAccumulator = 0.0;
}

void Engine::CallUpdate() {
  for (std::size_t i = 0; i < _objects.size(); ++i) {
    SceneObject& o = *_objects[i];
    if (o._destroyRequested || !o._adopted || !o.activeInHierarchy()) continue;
    for (std::size_t k = 0; k < o._components.size(); ++k) {
      Component& c = *o._components[k];
      if (c._started && c._enabled && !c._destroyRequested) c.Update();
    }
  }
}

void Engine::ApplyPendingLoad() {
  if (!_pendingScene) return;
  const std::string name = std::move(*_pendingScene);
  _pendingScene.reset();
  LoadSceneNow(name);
}

void Engine::RunFrame(float unscaledDeltaTime) {
  const float dt = std::clamp(unscaledDeltaTime, 0.0f, kMaxFrameTime);
  ++_time.frameCount;
  _time.unscaledDeltaTime = dt;
  _time.deltaTime = dt * _time.timeScale;
  _time.unscaledTime += dt;
  _time.time += _time.deltaTime;

  ForEachSystem([&](Subsystem& s) { s.BeginFrame(*this); });
  StartPending();
  PhysicsSteps();
  StartPending();
  CallUpdate();
  _routines.RunFramePhase();
  _routines.RunEndOfFramePhase();
  ForEachSystem([&](Subsystem& s) { s.AfterRoutines(*this); });
  FlushDestroys();
  ApplyPendingLoad();
  ForEachSystem([&](Subsystem& s) { s.Render(*this); });
}

}  // namespace engine
