#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// One body of the world and the object it stands for.
struct PhysicsSystem::Entry {
  uint64_t key = 0;
  Ref<SceneObject> object;
  Ref<Rigidbody> rigidbody;  // the object's own rigid body (solid bodies only)
  bool trigger = false;
  bool movable = false;  // kinematic although it has no rigid body (it moved, or an ancestor has one)
  BodyId body;
  int layer = 0;
  // The transform as last read or written.
  unsigned long long stamp = 0;
  const Transform* parent = nullptr;
  Vec3 scale{1.0f};
  Vec3 localPosition{0.0f};
  Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  // Dynamic bodies under a parent: the parent's pose at the last step, and the motion lent this step.
  Ref<SceneObject> carrier;
  Mat4 carrierPose{1.0f};
  bool carried = false;
  Vec3 carryLinear{0.0f};
  Vec3 carryAngular{0.0f};
};

namespace {

bool Alive(Component& c) { return !c.lifetime().Watch().expired(); }

template <class T>
T* LiveComponent(const SceneObject& object) {
  for (const auto& c : object.components()) {
    if (auto* typed = dynamic_cast<T*>(c.get()); typed && Alive(*c) && c->isActiveAndEnabled()) return typed;
  }
  return nullptr;
}

Rigidbody* RigidbodyAbove(const SceneObject& object);

bool HasRigidbody(const SceneObject& object) {
  return LiveComponent<Rigidbody>(object) != nullptr || RigidbodyAbove(object) != nullptr;
}

Rigidbody* RigidbodyAbove(const SceneObject& object) {
  for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
    if (Rigidbody* rb = LiveComponent<Rigidbody>(t->object())) return rb;
  }
  return nullptr;
}

void Record(const Transform& t, unsigned long long& stamp, const Transform*& parent) {
  stamp = t.changeStamp();
  parent = t.parent();
}

// The velocity a point at `p` and a body turning with the parent get when the parent's world matrix goes
// from `before` to `now` in dt.
void CarrierMotion(const Mat4& before, const Mat4& now, const Vec3& p, float dt, Vec3& linear, Vec3& angular) {
  const Mat4 delta = now * glm::inverse(before);
  linear = (Vec3(delta * Vec4(p, 1.0f)) - p) / dt;
  glm::mat3 turn(delta);
  for (int i = 0; i < 3; ++i) turn[i] = glm::normalize(turn[i]);
  const Quat q = glm::normalize(glm::quat_cast(turn));
  const float angle = glm::angle(q);
  angular = angle > 1e-6f ? glm::axis(q) * (angle / dt) : Vec3(0.0f);
  if (angle > glm::pi<float>()) angular = glm::axis(q) * ((angle - 2.0f * glm::pi<float>()) / dt);
}

}  // namespace

PhysicsSystem::PhysicsSystem(Scene& engine) : _engine(engine) {
  // Room for the changes and contact events of a busy step, so that play rarely grows the lists.
  _dirty.reserve(kChangesRoom);
  _flushing.reserve(kChangesRoom);
  _events.reserve(kChangesRoom);
  _retired.reserve(kChangesRoom);
  _spares.reserve(kChangesRoom);
  _idleEntries.reserve(kChangesRoom);
  _idleKeys.reserve(kChangesRoom);
  _moved.reserve(kChangesRoom);
  _stepStart.reserve(kChangesRoom);
}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::For(Scene& engine) {
  if (PhysicsSystem* existing = engine.system<PhysicsSystem>()) return *existing;
  return engine.AddSystem(std::make_unique<PhysicsSystem>(engine));
}

void PhysicsSystem::ObjectChanged(SceneObject& object, bool withDescendants) {
  _dirty.emplace_back(Ref<SceneObject>(&object), withDescendants);
}

void PhysicsSystem::ComponentDestroyed(Component& component) {
  if (dynamic_cast<Rigidbody*>(&component)) ObjectChanged(component.object(), true);
  else if (dynamic_cast<Collider*>(&component)) ObjectChanged(component.object());
}

PhysicsSystem::Entry* PhysicsSystem::Find(uint64_t key) const {
  auto it = _byKey.find(key);
  return it == _byKey.end() ? nullptr : it->second;
}

void PhysicsSystem::Flush() {
  if (_dirty.empty()) return;
  // Taken into the spare list, so that both keep their room from step to step.
  std::vector<std::pair<Ref<SceneObject>, bool>>& dirty = _flushing;
  dirty.swap(_dirty);
  // Entries of objects that are gone first, so that no object address is mistaken for a dead one's.
  for (std::size_t i = _entries.size(); i-- > 0;) {
    if (!_entries[i]->object) Remove(*_entries[i]);
  }
  std::erase_if(_spares, [](const Spare& spare) { return !spare.object; });
  _pending.clear();
  for (auto& [ref, withDescendants] : dirty) {
    SceneObject* object = ref.get();
    if (!object) continue;
    const std::size_t start = _pending.size();
    _pending.push_back(object);
    for (std::size_t i = start; withDescendants && i < _pending.size(); ++i) {
      for (Transform* child : _pending[i]->transform().children()) _pending.push_back(&child->object());
    }
  }
  // Each object once, in the order first met: bodies are stepped in the order they are made.
  _firstPlaces.clear();
  for (std::size_t i = 0; i < _pending.size(); ++i) _firstPlaces.emplace_back(_pending[i], i);
  std::sort(_firstPlaces.begin(), _firstPlaces.end());
  _firstPlaces.erase(std::unique(_firstPlaces.begin(), _firstPlaces.end(),
                                 [](const auto& x, const auto& y) { return x.first == y.first; }),
                     _firstPlaces.end());
  std::sort(_firstPlaces.begin(), _firstPlaces.end(),
            [](const auto& x, const auto& y) { return x.second < y.second; });
  for (const auto& [object, place] : _firstPlaces) Rebuild(*object);
  dirty.clear();
}

void PhysicsSystem::SceneLoading(Scene&, const std::string&) {
  // A scene plays the same whether it is the run's first or follows others: the world starts anew, and the
  // objects that stay get their bodies again first, in the order they had them, before the new scene's own.
  std::vector<std::pair<Ref<SceneObject>, bool>> again;
  for (const auto& entry : _entries) {
    SceneObject* object = entry->object.get();
    if (object && std::none_of(again.begin(), again.end(), [&](const auto& a) { return a.first == object; }))
      again.emplace_back(Ref<SceneObject>(object), false);
  }
  while (!_entries.empty()) Remove(*_entries.back(), true);
  _world.Restart();
  _dirty.insert(_dirty.begin(), again.begin(), again.end());
}

void PhysicsSystem::Remove(Entry& entry, bool keep) {
  if (Rigidbody* rb = entry.rigidbody.get(); rb && rb->_body == entry.body) {
    rb->_velocity = _world.LinearVelocity(entry.body);
    rb->_angularVelocity = _world.AngularVelocity(entry.body);
    rb->_body = BodyId{};
  }
  if (_world.Contains(entry.body)) NoteMoved(entry);
  if (keep) {
    _spares.push_back(Spare{entry.object, entry.trigger, _world.RemoveBodyKeeping(entry.body)});
  } else {
    _world.RemoveBody(entry.body);
  }
  auto it = std::find_if(_entries.begin(), _entries.end(), [&](const auto& e) { return e.get() == &entry; });
  // Its end notifications come with the next world step; the entry stays findable until then.
  _retired.emplace_back(std::move(*it), _worldSteps + 1);
  _entries.erase(it);
}

void PhysicsSystem::Rebuild(SceneObject& object) {
  bool wasMovable = false;
  const bool ending = object.destroyRequested();
  for (std::size_t i = _entries.size(); i-- > 0;) {
    if (_entries[i]->object.get() != &object) continue;
    wasMovable |= _entries[i]->movable;
    Remove(*_entries[i], !ending);
  }
  if (ending) std::erase_if(_spares, [&](const Spare& spare) { return spare.object == &object; });
  if (ending || !object.activeInHierarchy()) return;
  bool solid = false, trigger = false;
  for (const auto& c : object.components()) {
    auto* collider = dynamic_cast<Collider*>(c.get());
    if (!collider || !Alive(*c) || !c->isActiveAndEnabled()) continue;
    (collider->isTrigger() ? trigger : solid) = true;
  }
  if (solid) Create(object, false, wasMovable);
  if (trigger) Create(object, true, wasMovable);
}

void PhysicsSystem::Create(SceneObject& object, bool trigger, bool movable) {
  Transform& t = object.transform();
  Rigidbody* own = LiveComponent<Rigidbody>(object);
  const Rigidbody* above = RigidbodyAbove(object);
  const bool below = above != nullptr;
  if (!trigger && !own && above && !above->isKinematic()) {
    // A body following a dynamic parent's transform would push that very parent around.
    LogWarning("Object '" + object.name() + "': solid colliders below a dynamic rigid body are ignored; put them on "
               "the rigid body's own object");
    return;
  }

  std::unique_ptr<Entry> entry = NewEntry();
  entry->key = _nextKey++;
  entry->object = &object;
  entry->trigger = trigger;
  entry->movable = movable || below || (trigger && own);
  entry->layer = object.layer();
  entry->scale = t.lossyScale();
  entry->localPosition = t.localPosition();
  entry->localRotation = t.localRotation();
  Record(t, entry->stamp, entry->parent);

  BodyDesc desc;
  desc.shapes.swap(_shapes);
  desc.shapes.clear();
  desc.pose = Pose{t.position(), t.rotation()};
  desc.trigger = trigger;
  desc.layer = object.layer();
  desc.userValue = entry->key;
  desc.listening = own || below;  // see Deliver
  const bool dynamic = !trigger && own && !own->isKinematic();
  desc.type = dynamic ? BodyType::Dynamic
              : (!trigger && own) || entry->movable ? BodyType::Kinematic
                                                    : BodyType::Static;
  bool first = true;
  for (const auto& c : object.components()) {
    auto* collider = dynamic_cast<Collider*>(c.get());
    if (!collider || !Alive(*c) || !c->isActiveAndEnabled() || collider->isTrigger() != trigger) continue;
    if (auto* mesh = dynamic_cast<MeshCollider*>(collider)) {
      const char* problem = nullptr;
      if (own && !trigger) problem = "a mesh collider cannot move with a rigid body; use boxes or spheres";
      else if (mesh->triangles().empty()) problem = "the mesh collider has no triangles";
      for (uint32_t index : mesh->triangles()) {
        if (index >= mesh->vertices().size()) problem = "a triangle of the mesh collider names a vertex it does not have";
      }
      if (problem) {
        LogError("Object '" + object.name() + "': " + problem + " (collider ignored)");
        continue;
      }
    }
    desc.shapes.push_back(collider->Shape(entry->scale));
    if (first) {
      desc.friction = collider->friction();
      desc.restitution = collider->bounciness();
      first = false;
    }
  }
  if (desc.shapes.empty()) {
    _shapes.swap(desc.shapes);
    _idleEntries.push_back(std::move(entry));
    return;
  }
  if (own && !trigger) {
    desc.mass = own->_mass;
    desc.drag = own->_drag;
    desc.angularDrag = own->_angularDrag;
    desc.maxAngularVelocity = own->_maxAngularVelocity;
    desc.gravityScale = own->_useGravity ? own->_gravityScale : 0.0f;
    desc.continuousCollision = own->_continuousCollision;
    entry->rigidbody = own;
  }
  entry->body = _world.CreateBody(desc, TakeSpare(object, trigger));
  _shapes.swap(desc.shapes);
  NoteMoved(*entry);
  if (Rigidbody* rb = entry->rigidbody.get()) {
    rb->_system = this;
    rb->_body = entry->body;
    _world.SetLinearVelocity(entry->body, rb->_velocity);
    _world.SetAngularVelocity(entry->body, rb->_angularVelocity);
    if (rb->_pendingForce != Vec3(0.0f)) _world.AddForce(entry->body, rb->_pendingForce);
    rb->_pendingForce = Vec3(0.0f);
  }
  Index(*entry);
  _entries.push_back(std::move(entry));
}

std::unique_ptr<PhysicsSystem::Entry> PhysicsSystem::NewEntry() {
  if (_idleEntries.empty()) return std::make_unique<Entry>();
  std::unique_ptr<Entry> entry = std::move(_idleEntries.back());
  _idleEntries.pop_back();
  *entry = Entry{};
  return entry;
}

void PhysicsSystem::Index(Entry& entry) {
  if (_idleKeys.empty()) {
    _byKey[entry.key] = &entry;
    return;
  }
  auto node = std::move(_idleKeys.back());
  _idleKeys.pop_back();
  node.key() = entry.key;
  node.mapped() = &entry;
  _byKey.insert(std::move(node));
}

SpareBody PhysicsSystem::TakeSpare(const SceneObject& object, bool trigger) {
  auto it = std::find_if(_spares.begin(), _spares.end(),
                         [&](const Spare& spare) { return spare.object == &object && spare.trigger == trigger; });
  if (it == _spares.end()) return {};
  SpareBody body = std::move(it->body);
  _spares.erase(it);
  return body;
}

void PhysicsSystem::Teleported(Rigidbody& rigidbody) {
  for (auto& e : _entries) {
    if (e->rigidbody.get() != &rigidbody || !_world.Contains(e->body)) continue;
    const Transform& t = rigidbody.transform();
    NoteMoved(*e);
    _world.TeleportPose(e->body, Pose{t.position(), t.rotation()});
    NoteMoved(*e);
    e->localPosition = t.localPosition();
    e->localRotation = t.localRotation();
    Record(t, e->stamp, e->parent);
    e->carrier = nullptr;
  }
}

void PhysicsSystem::SyncLayers() {
  const LayerTable& layers = _engine.layers();
  for (int a = 0; a < layers.count(); ++a) {
    for (int b = 0; b <= a; ++b) _world.SetLayersCollide(a, b, layers.Collides(a, b));
  }
}

void PhysicsSystem::ReadTransforms(float dt) {
  // Rebuilding changes the list: walk a copy of it.
  _walk.clear();
  for (auto& e : _entries) _walk.push_back(e.get());
  for (Entry* e : _walk) {
    SceneObject* object = e->object.get();
    if (!object || !_world.Contains(e->body)) continue;  // dead, or rebuilt during this walk
    Transform& t = object->transform();
    if (object->layer() != e->layer) {
      e->layer = object->layer();
      _world.SetLayer(e->body, e->layer);
      NoteMoved(*e);
    }
    const unsigned long long stamp = t.changeStamp();
    const bool moved = stamp != e->stamp || t.parent() != e->parent;
    if (t.parent() != e->parent) _world.SetListening(e->body, HasRigidbody(*object));
    if (moved && t.lossyScale() != e->scale) {
      Rebuild(*object);  // the shapes are sized by the scale
      continue;
    }
    const BodyType type = _world.Type(e->body);
    if (type == BodyType::Dynamic) {
      // The body leads; a transform changed by anyone else since the last write-back is a teleport.
      if (t.localPosition() != e->localPosition || t.localRotation() != e->localRotation || t.parent() != e->parent) {
        NoteMoved(*e);
        _world.SetPose(e->body, Pose{t.position(), t.rotation()});
        NoteMoved(*e);
        e->localPosition = t.localPosition();
        e->localRotation = t.localRotation();
      }
      Record(t, e->stamp, e->parent);
      Transform* parent = t.parent();
      if (!parent) {
        e->carrier = nullptr;
        continue;
      }
      const Mat4 pose = parent->localToWorld();
      if (e->carrier.get() == &parent->object() && pose != e->carrierPose) {
        CarrierMotion(e->carrierPose, pose, _world.GetPose(e->body).position, dt, e->carryLinear, e->carryAngular);
        // The step's drag scales the whole velocity; lend the parent's motion divided by that factor so that
        // drag slows only the body's own motion (a ball resting on a platform stays on it).
        const float keep = 1.0f - _world.Drag(e->body) * dt;
        const float keepTurn = 1.0f - _world.AngularDrag(e->body) * dt;
        const Vec3 lentLinear = keep > 0.0f ? e->carryLinear / keep : e->carryLinear;
        const Vec3 lentAngular = keepTurn > 0.0f ? e->carryAngular / keepTurn : e->carryAngular;
        _world.SetLinearVelocity(e->body, _world.LinearVelocity(e->body) + lentLinear);
        _world.SetAngularVelocity(e->body, _world.AngularVelocity(e->body) + lentAngular);
        e->carried = true;
      }
      e->carrier = &parent->object();
      e->carrierPose = pose;
      continue;
    }
    if (!moved) continue;
    if (type == BodyType::Static) {
      // A piece that moves is better off kinematic: it then pushes and carries what touches it.
      e->movable = true;
      Rebuild(*object);
      continue;
    }
    NoteMoved(*e);
    _world.SetPose(e->body, Pose{t.position(), t.rotation()});
    NoteMoved(*e);
    Record(t, e->stamp, e->parent);
  }
}

void PhysicsSystem::WriteBack() {
  for (auto& e : _entries) {
    SceneObject* object = e->object.get();
    if (!object || _world.Type(e->body) != BodyType::Dynamic) continue;
    if (e->carried) {
      _world.SetLinearVelocity(e->body, _world.LinearVelocity(e->body) - e->carryLinear);
      _world.SetAngularVelocity(e->body, _world.AngularVelocity(e->body) - e->carryAngular);
      e->carried = false;
    } else if (!_world.IsAwake(e->body)) {
      continue;
    }
    Transform& t = object->transform();
    const Pose pose = _world.GetPose(e->body);
    t.SetPosition(pose.position);
    t.SetRotation(pose.rotation);
    e->localPosition = t.localPosition();
    e->localRotation = t.localRotation();
    Record(t, e->stamp, e->parent);
  }
}

void PhysicsSystem::Deliver() {
  // Handlers may change bodies (the list of events is the world's until the next step; copy it).
  _events.assign(_world.Events().begin(), _world.Events().end());
  auto send = [](SceneObject& to, auto&& call) {
    Ref<SceneObject> alive(&to);
    for (std::size_t i = 0; alive && i < to.components().size(); ++i) {
      Component& c = *to.components()[i];
      if (Alive(c) && c.isActiveAndEnabled()) call(c);
    }
  };
  for (const ContactEvent& event : _events) {
    Entry* a = Find(event.userA);
    Entry* b = Find(event.userB);
    SceneObject* oa = a ? a->object.get() : nullptr;
    SceneObject* ob = b ? b->object.get() : nullptr;
    if (!oa || !ob) continue;
    // As with rigid-body engines generally, only pairs with a rigid body on one side report: pieces
    // moved by their transform (moving platforms, spinning collectibles) never notify each other.
    if (!HasRigidbody(*oa) && !HasRigidbody(*ob)) continue;
    Ref<SceneObject> refA(oa), refB(ob);
    const Collision toA(*ob, event.point, event.normal);
    const Collision toB(*oa, event.point, -event.normal);
    switch (event.type) {
      case ContactEventType::CollisionBegin:
        send(*oa, [&](Component& c) { c.OnCollisionEnter(toA); });
        if (refA && refB) send(*ob, [&](Component& c) { c.OnCollisionEnter(toB); });
        break;
      case ContactEventType::CollisionContinue:
        send(*oa, [&](Component& c) { c.OnCollisionStay(toA); });
        if (refA && refB) send(*ob, [&](Component& c) { c.OnCollisionStay(toB); });
        break;
      case ContactEventType::CollisionEnd:
        send(*oa, [&](Component& c) { c.OnCollisionExit(toA); });
        if (refA && refB) send(*ob, [&](Component& c) { c.OnCollisionExit(toB); });
        break;
      case ContactEventType::TriggerEnter:
        send(*oa, [&](Component& c) { c.OnTriggerEnter(*ob); });
        if (refA && refB) send(*ob, [&](Component& c) { c.OnTriggerEnter(*oa); });
        break;
      case ContactEventType::TriggerLeave:
        send(*oa, [&](Component& c) { c.OnTriggerExit(*ob); });
        if (refA && refB) send(*ob, [&](Component& c) { c.OnTriggerExit(*oa); });
        break;
    }
  }
}

void PhysicsSystem::PhysicsStep(Scene&, float dt) {
  Flush();
  SyncLayers();
  ReadTransforms(dt);
  StepWorld(dt);
  ++_worldSteps;
  WriteBack();
  Deliver();
  // Retired entries whose end notifications have been delivered are done.
  for (std::size_t i = _retired.size(); i-- > 0;) {
    if (_retired[i].second > _worldSteps) continue;
    if (auto node = _byKey.extract(_retired[i].first->key)) _idleKeys.push_back(std::move(node));
    _idleEntries.push_back(std::move(_retired[i].first));
    _retired.erase(_retired.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void PhysicsSystem::NoteMoved(const Entry& entry) {
  if (entry.trigger) return;  // rays for the ground pass through triggers
  Vec3 min, max;
  _world.Bounds(entry.body, min, max);
  NoteBox(min, max);
}

void PhysicsSystem::NoteBox(const Vec3& min, const Vec3& max) { _moved.push_back({min, max, ++_moveSerial}); }

void PhysicsSystem::StepWorld(float dt) {
  _stepStart.clear();
  for (const auto& e : _entries) {
    if (e->trigger || !_world.Contains(e->body) || _world.Type(e->body) != BodyType::Dynamic) continue;
    StepStart start{e.get(), _world.GetPose(e->body), {}, {}};
    _world.Bounds(e->body, start.min, start.max);
    _stepStart.push_back(start);
  }
  _world.Step(dt);
  // A dynamic body that moved swept the box around where it was and where it is now.
  for (const StepStart& start : _stepStart) {
    const Pose now = _world.GetPose(start.entry->body);
    if (now.position == start.pose.position && now.rotation == start.pose.rotation) continue;
    Vec3 min, max;
    _world.Bounds(start.entry->body, min, max);
    NoteBox(glm::min(min, start.min), glm::max(max, start.max));
  }
}

void PhysicsSystem::BeginFrame(Scene&) {
  // Keep the changes of the last frame and of this one: the ground is looked at once a frame.
  _moved.erase(std::remove_if(_moved.begin(), _moved.end(), [this](const MovedBox& m) { return m.serial <= _pruneMark; }),
               _moved.end());
  _movedFloor = _pruneMark;
  _pruneMark = _moveSerial;
}

bool PhysicsSystem::GroundChangedBelow(const Vec3& from, float maxDistance, unsigned long long since) {
  Flush();  // bodies waiting to be made would be met by the next ray
  if (since < _movedFloor) return true;
  const float bottom = from.y - maxDistance;
  for (const MovedBox& m : _moved) {
    if (m.serial <= since) continue;
    if (from.x < m.min.x || from.x > m.max.x || from.z < m.min.z || from.z > m.max.z) continue;
    if (m.max.y < bottom || m.min.y > from.y) continue;
    return true;
  }
  return false;
}

std::optional<PhysicsHit> PhysicsSystem::Raycast(const Vec3& from, const Vec3& direction, float maxDistance,
                                                 uint32_t layerMask, bool hitTriggers) {
  Flush();
  auto hit = _world.Raycast(from, direction, maxDistance, layerMask, hitTriggers);
  if (!hit) return std::nullopt;
  Entry* e = Find(hit->userValue);
  if (!e || !e->object) return std::nullopt;
  return PhysicsHit{e->object.get(), hit->point, hit->normal, hit->distance};
}

}  // namespace engine
