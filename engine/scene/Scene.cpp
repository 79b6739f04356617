#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>

namespace engine {

void Scene::DestroyEverything() {
  // Components unsubscribe and release bodies while the systems still exist.
  for (auto& o : _objects)
    if (!o->transform().parent()) o->_destroyRequested = true;
  for (std::size_t i = 0; i < _objects.size(); ++i)
    if (!_objects[i]->transform().parent()) DestroyNow(*_objects[i]);
  DeleteEnded();
  _objects.clear();
  _updaters = {};
  _fixedUpdaters = {};
  _byName.clear();
  _systems.clear();
}

Assets& Scene::assets() const {
  assert(_assets && "the engine has no content folders (SetAssets)");
  return *_assets;
}

SceneObject& Scene::CreateObject(std::string name) {
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& object = *owned;
  Register(object);
  _objects.push_back(std::move(owned));
  return object;
}

void Scene::Adopt(std::vector<std::unique_ptr<SceneObject>> built) {
  std::vector<SceneObject*> order;
  order.reserve(built.size());
  for (auto& o : built) {
    Register(*o);
    order.push_back(o.get());
    _objects.push_back(std::move(o));
  }
  for (SceneObject* o : order) {
    if (!o->activeInHierarchy() || o->_destroyRequested) continue;
    for (std::size_t i = 0; i < o->_components.size(); ++i) Wake(*o->_components[i]);
  }
}

void Scene::Wake(Component& c) {
  if (c._awoken || c._destroyRequested) return;
  c._awoken = true;
  c.Awake();
  _toStart.push_back(Ref<Component>(&c));
  _mayStart = true;
  if (c.isActiveAndEnabled() && !c._enabledCalled) {
    c._enabledCalled = true;
    c.OnEnable();
  }
}

void Scene::SetComponentActive(Component& c, bool active) {
  if (!c._awoken) {
    if (active) Wake(c);
    return;
  }
  if (active) _mayStart = true;
  if (active && !c._enabledCalled) {
    c._enabledCalled = true;
    c.OnEnable();
  } else if (!active && c._enabledCalled) {
    c._enabledCalled = false;
    c.OnDisable();
  }
}

void Scene::ObjectActivityChanged(SceneObject& changed) {
  // Parents before children, without recursion. A subtree whose root kept its state keeps it all, so
  // the walk stops there. Children are read when their parent is visited: a call below may reparent.
  std::vector<SceneObject*> pending{&changed};
  while (!pending.empty()) {
    SceneObject& object = *pending.back();
    pending.pop_back();
    const Transform* parent = object.transform().parent();
    const bool now = object._active && (!parent || parent->object()._activeInHierarchy);
    if (now == object._activeInHierarchy) continue;
    object._activeInHierarchy = now;
    const auto& children = object.transform().children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(&(*child)->object());
    if (!object._adopted) continue;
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
}

void Scene::Destroy(SceneObject& object) {
  if (object._destroyRequested) return;
  object._destroyRequested = true;
  _destroyQueue.push_back(Ref<SceneObject>(&object));
}

void Scene::Destroy(Component& component) {
  if (component._destroyRequested) return;
  _componentDestroyQueue.push_back(Ref<Component>(&component));
}

SceneObject* Scene::Find(std::string_view name) const {
  const auto named = _byName.find(name);
  if (named == _byName.end()) return nullptr;
  for (SceneObject* o : named->second)
    if (!o->_destroyRequested && o->activeInHierarchy()) return o;
  return nullptr;
}

void Scene::Register(SceneObject& object) {
  object._adopted = true;
  object._sequence = ++_nextSequence;
  _byName[object.name()].push_back(&object);  // the newest object: last in creation order
  for (const auto& c : object._components) Enlist(*c);
}

void Scene::ComponentAttached(Component& c) { Enlist(c); }

void Scene::Enlist(Component& c) {
  if (c._phases.update) _updaters.attached.push_back(&c);
  if (c._phases.fixedUpdate) _fixedUpdaters.attached.push_back(&c);
}

void Scene::DropEnded(PhaseList& list) {
  const auto ended = [](Component* c) { return c->lifetime().Watch().expired(); };
  std::erase_if(list.members, ended);
  std::erase_if(list.attached, ended);
}

void Scene::Unregister(SceneObject& object) {
  const auto named = _byName.find(object.name());
  if (named == _byName.end()) return;
  std::erase(named->second, &object);
  if (named->second.empty()) _byName.erase(named);
}

void Scene::ObjectRenamed(SceneObject& object, const std::string& oldName) {
  if (const auto named = _byName.find(oldName); named != _byName.end()) {
    std::erase(named->second, &object);
    if (named->second.empty()) _byName.erase(named);
  }
  auto& list = _byName[object.name()];
  const auto at = std::upper_bound(list.begin(), list.end(), object._sequence,
                                   [](unsigned long long sequence, const SceneObject* o) { return sequence < o->_sequence; });
  list.insert(at, &object);
}

void Scene::ReplaceScene(std::string name, std::vector<std::unique_ptr<SceneObject>> built) {
  UnloadScene();
  _sceneName = std::move(name);
  Adopt(std::move(built));
}

void Scene::UnloadScene() {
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

void Scene::DestroyNow(SceneObject& object) {
  if (object.lifetime().Watch().expired()) return;
  // Every object of the subtree gets its calls first; their lifetimes all end together afterwards.
  std::vector<SceneObject*> subtree{&object};
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (Transform* child : subtree[i]->transform().children()) subtree.push_back(&child->object());
  for (SceneObject* o : subtree) {
    o->_destroyRequested = true;
    for (std::size_t i = 0; i < o->_components.size(); ++i) DestroyComponentNow(*o->_components[i]);
  }
  for (SceneObject* o : subtree) {
    o->lifetime().End();
    _endedObjects.push_back(o);
  }
}

void Scene::DestroyComponentNow(Component& c) {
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
  _endedComponentOwners.push_back(&c.object());
}

void Scene::FlushDestroys() {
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

void Scene::DeleteEnded() {
  const auto ended = [](const auto& owned) { return owned->lifetime().Watch().expired(); };
  // Every component that ended left an owner here (alone or with its object).
  if (!_endedComponentOwners.empty()) {
    DropEnded(_updaters);
    DropEnded(_fixedUpdaters);
  }
  // Components that went alone leave their objects' lists.
  for (SceneObject* o : _endedComponentOwners) {
    if (o->lifetime().Watch().expired()) continue;  // the object went too: deleted below with them
    auto& cs = o->_components;
    cs.erase(std::remove_if(cs.begin(), cs.end(), ended), cs.end());
  }
  _endedComponentOwners.clear();
  if (_endedObjects.empty()) return;
  // Unhook ended objects from the hierarchy while every object still exists, then delete them.
  for (SceneObject* o : _endedObjects) {
    Unregister(*o);
    const std::vector<Transform*> children = o->transform().children();
    for (Transform* child : children) child->SetParent(nullptr, false);
    o->transform().SetParent(nullptr, false);
  }
  _endedObjects.clear();
  _objects.erase(std::remove_if(_objects.begin(), _objects.end(), ended), _objects.end());
}

void Scene::StartPending() {
  if (!_mayStart) return;
  _mayStart = false;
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

template <class F>
void Scene::ForEachRunningComponent(PhaseList& list, F call) {
  if (!list.attached.empty()) {
    // Attached in call order within one object, but objects may interleave: order them, then merge.
    const auto before = [](const Component* a, const Component* b) {
      const auto sa = a->_object->_sequence, sb = b->_object->_sequence;
      return sa != sb ? sa < sb : a->_slot < b->_slot;
    };
    std::stable_sort(list.attached.begin(), list.attached.end(), before);
    const auto middle = static_cast<std::ptrdiff_t>(list.members.size());
    list.members.insert(list.members.end(), list.attached.begin(), list.attached.end());
    list.attached.clear();
    std::inplace_merge(list.members.begin(), list.members.begin() + middle, list.members.end(), before);
  }
  for (std::size_t i = 0; i < list.members.size(); ++i) {
    Component& c = *list.members[i];
    const SceneObject& o = *c._object;
    if (o._destroyRequested || !o.activeInHierarchy()) continue;
    if (c._started && c._enabled && !c._destroyRequested) call(c);
  }
}

void Scene::CallFixedUpdate() {
  ForEachRunningComponent(_fixedUpdaters, [](Component& c) { c.FixedUpdate(); });
}

void Scene::CallUpdate() {
  ForEachRunningComponent(_updaters, [](Component& c) { c.Update(); });
}

}  // namespace engine
