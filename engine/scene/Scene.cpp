#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <iterator>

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
  // By index: a waking object may adopt more behind these, and nothing leaves the list before the flush.
  const std::size_t first = _objects.size();
  for (auto& o : built) {
    Register(*o);
    _objects.push_back(std::move(o));
  }
  for (std::size_t k = first; k < first + built.size(); ++k) {
    SceneObject* o = _objects[k].get();
    if (!o->activeInHierarchy() || o->_destroyRequested) continue;
    for (std::size_t i = 0; i < o->_components.size(); ++i) Wake(*o->_components[i]);
  }
}

void Scene::MakeRoomFor(const std::vector<std::unique_ptr<SceneObject>>& built, std::size_t count) {
  std::size_t components = 0, updaters = 0, fixedUpdaters = 0;
  for (const auto& o : built) {
    auto& named = _byName[o->name()];
    named.reserve(named.size() + count);
    components += o->_components.size();
    for (const auto& c : o->_components) {
      updaters += c->_phases.update;
      fixedUpdaters += c->_phases.fixedUpdate;
    }
  }
  _objects.reserve(_objects.size() + built.size() * count);
  _toStart.reserve(_toStart.size() + components * count);
  for (auto [list, more] : {std::pair{&_updaters, updaters * count}, std::pair{&_fixedUpdaters, fixedUpdaters * count}}) {
    // Components waiting in `attached` join `members` at the next pass: room for all of them there.
    const std::size_t all = list->members.size() + list->attached.size() + more;
    list->attached.reserve(list->attached.size() + more);
    list->members.reserve(all);
    list->merged.reserve(all);
  }
  ForEachSystem([&](Subsystem& s) { s.MakeRoomFor(built, count); });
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
  // On the scene's scratch stack, above what a call further out left there (a call below may nest).
  std::vector<SceneObject*>& pending = _activityScratch;
  const std::size_t base = pending.size();
  pending.push_back(&changed);
  while (pending.size() > base) {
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
  // An emptied list stays, with its room, for the next object of that name.
  std::erase(named->second, &object);
}

void Scene::ObjectRenamed(SceneObject& object, const std::string& oldName) {
  if (const auto named = _byName.find(oldName); named != _byName.end()) {
    std::erase(named->second, &object);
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
  ReserveFrameLists();
}

void Scene::ReserveFrameLists() {
  _routines.Reserve(std::max(kRoutinesRoom, _routines.runningCount() * 2));
  routine_frames::Reserve(kRoutineFramesRoom);
  for (auto* list : {&_destroyQueue, &_objectsDestroying})
    list->reserve(kDestroysRoom);
  for (auto* list : {&_componentDestroyQueue, &_componentsDestroying})
    list->reserve(kDestroysRoom);
  for (auto* list : {&_destroyScratch, &_endedObjects, &_endedComponentOwners, &_activityScratch})
    list->reserve(kDestroysRoom);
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
  // Every object of the subtree gets its calls first; their lifetimes all end together afterwards. The
  // subtree goes on the scene's scratch list, above what a destroy further out left there.
  std::vector<SceneObject*>& subtree = _destroyScratch;
  const std::size_t base = subtree.size();
  subtree.push_back(&object);
  for (std::size_t i = base; i < subtree.size(); ++i)
    for (Transform* child : subtree[i]->transform().children()) subtree.push_back(&child->object());
  for (std::size_t k = base; k < subtree.size(); ++k) {
    SceneObject* o = subtree[k];
    o->_destroyRequested = true;
    for (std::size_t i = 0; i < o->_components.size(); ++i) DestroyComponentNow(*o->_components[i]);
  }
  for (std::size_t k = base; k < subtree.size(); ++k) {
    subtree[k]->lifetime().End();
    _endedObjects.push_back(subtree[k]);
  }
  subtree.resize(base);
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
  // Each round is taken into a spare list, so that the queues keep their room from frame to frame.
  while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
    _componentsDestroying.swap(_componentDestroyQueue);
    for (auto& ref : _componentsDestroying)
      if (Component* c = ref.get()) DestroyComponentNow(*c);
    _componentsDestroying.clear();
    _objectsDestroying.swap(_destroyQueue);
    for (auto& ref : _objectsDestroying)
      if (SceneObject* o = ref.get()) DestroyNow(*o);
    _objectsDestroying.clear();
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
    // Each unhooked child leaves the front of the list.
    const std::vector<Transform*>& children = o->transform().children();
    while (!children.empty()) children.front()->SetParent(nullptr, false);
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
    // No two components have the same place, so a plain sort orders them as a stable one would; the
    // merge goes through the list's own spare vector, which keeps its room from pass to pass.
    std::sort(list.attached.begin(), list.attached.end(), before);
    list.merged.clear();
    std::merge(list.members.begin(), list.members.end(), list.attached.begin(), list.attached.end(),
               std::back_inserter(list.merged), before);
    list.members.swap(list.merged);
    list.attached.clear();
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
