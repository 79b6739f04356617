#pragma once
// Runs the physics world for the engine: makes a body for every object with enabled colliders, keeps
// static and kinematic bodies on their transforms, writes dynamic bodies' poses back, carries dynamic
// bodies whose parent moves, and after every world step tells the components of both objects of each
// contact (OnCollisionEnter/Stay/Exit, OnTriggerEnter/Exit; each side gets the other object). Layer pairs
// follow the engine's layer table. Notifications reach components that are enabled on active objects.
//
// Each physics step (after the components' FixedUpdate calls): bodies of changed objects are rebuilt, then
// transforms are read, the world steps, poses are written back and notifications are delivered.
// As a scene starts loading, the world starts anew (see SceneLoading), so that what earlier scenes did to it
// (its broadphase, the order of its pairs and bodies) cannot change how the new one plays.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Subsystem.h"

namespace engine {

class Rigidbody;
class SceneObject;

struct PhysicsHit {
  SceneObject* object = nullptr;  // the object holding the collider that was hit
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

class PhysicsSystem final : public Subsystem {
 public:
  explicit PhysicsSystem(Scene& engine);
  ~PhysicsSystem() override;

  // The engine's physics system, added to it when it has none yet.
  static PhysicsSystem& For(Scene& engine);

  PhysicsWorld& world() { return _world; }
  const PhysicsWorld& world() const { return _world; }
  void SetGravity(const Vec3& gravity) { _world.SetGravity(gravity); }

  // The first collider along the ray within maxDistance on the layers of layerMask (bit n = layer n).
  std::optional<PhysicsHit> Raycast(const Vec3& from, const Vec3& direction, float maxDistance,
                                    uint32_t layerMask = PhysicsWorld::kAllLayers, bool hitTriggers = false);

  // Colliders of this object were enabled, disabled or changed: its bodies are rebuilt before the next
  // step. A rigid body's change also rebuilds its descendants' bodies, whose kind depends on it.
  void ObjectChanged(SceneObject& object, bool withDescendants = false);
  // Rigidbody::SetPosition: the transform has been moved there; the body follows without a sweep.
  void Teleported(Rigidbody& rigidbody);

  // For those that keep what a ray straight down met: a stamp of the solid bodies' state now, and whether a
  // solid body has since moved, come, gone or changed layer across the segment from `from` down maxDistance
  // (so that the ray may meet something else). True when unsure: changes are kept for the last frame only.
  unsigned long long groundStamp() const { return _moveSerial; }
  bool GroundChangedBelow(const Vec3& from, float maxDistance, unsigned long long since);

  // Subsystem
  void BeginFrame(Scene& engine) override;
  void PhysicsStep(Scene& engine, float dt) override;
  void ComponentDestroyed(Component& component) override;
  // Takes every body out and restarts the world; the objects that stay (persistent ones, or the old scene's
  // should the load fail) get their bodies again at the next flush, first and in the order they had them.
  void SceneLoading(Scene& engine, const std::string& name) override;

  // Makes pending bodies now (also done at the start of every step).
  void Flush();

 private:
  struct Entry;
  void Rebuild(SceneObject& object);
  // keep: the object's body is set aside for when its colliders are switched on again.
  void Remove(Entry& entry, bool keep = false);
  void Create(SceneObject& object, bool trigger, bool movable);
  SpareBody TakeSpare(const SceneObject& object, bool trigger);
  std::unique_ptr<Entry> NewEntry();
  void Index(Entry& entry);
  void SyncLayers();
  void ReadTransforms(float dt);
  void WriteBack();
  void Deliver();
  Entry* Find(uint64_t key) const;
  // Records where a solid body is (and, kinematic, where it goes) as a change of the ground.
  void NoteMoved(const Entry& entry);
  void NoteBox(const Vec3& min, const Vec3& max);
  // Steps the world, recording the dynamic bodies the step moved.
  void StepWorld(float dt);

  Scene& _engine;
  PhysicsWorld _world;
  std::vector<std::unique_ptr<Entry>> _entries;
  // Entries whose bodies are gone but whose end notifications are still to come, by world step.
  std::vector<std::pair<std::unique_ptr<Entry>, uint64_t>> _retired;
  std::unordered_map<uint64_t, Entry*> _byKey;
  // Entries and their places in _byKey, kept from retired ones so that making a body in play needs no new ones.
  std::vector<std::unique_ptr<Entry>> _idleEntries;
  std::vector<std::unordered_map<uint64_t, Entry*>::node_type> _idleKeys;
  std::vector<ColliderShape> _shapes;  // room for the shapes of the body being made
  std::vector<std::pair<Ref<SceneObject>, bool>> _dirty;  // object, with its descendants
  std::vector<std::pair<Ref<SceneObject>, bool>> _flushing;  // the list Flush works through
  // Flush's walk: the objects to rebuild, and each one's first place in that list.
  std::vector<SceneObject*> _pending;
  std::vector<std::pair<SceneObject*, std::size_t>> _firstPlaces;
  // Bodies of objects whose colliders are switched off, by object and kind (solid or trigger).
  struct Spare {
    Ref<SceneObject> object;
    bool trigger = false;
    SpareBody body;
  };
  std::vector<Spare> _spares;
  static constexpr std::size_t kChangesRoom = 64;
  // Copies walked by ReadTransforms and Deliver, kept so that a step allocates nothing once they have grown.
  std::vector<Entry*> _walk;
  std::vector<ContactEvent> _events;
  struct MovedBox {
    Vec3 min;
    Vec3 max;
    unsigned long long serial;
  };
  struct StepStart {
    const Entry* entry;
    Pose pose;
    Vec3 min;
    Vec3 max;
  };
  std::vector<MovedBox> _moved;  // changes of the ground since the start of the last frame
  std::vector<StepStart> _stepStart;
  unsigned long long _moveSerial = 0;
  unsigned long long _movedFloor = 0;  // changes up to this one are forgotten
  unsigned long long _pruneMark = 0;
  uint64_t _nextKey = 1;
  uint64_t _worldSteps = 0;
};

}  // namespace engine
