/*
 * Keeps bodies in slots addressed by index and generation, and drives a Bullet world that pairs,
 * moves and collides them. CreateBody fills a slot, setters act on the body at once or leave a
 * target or force for the next step, and RemoveBodyKeeping empties the slot. Step applies forces,
 * gravity and drag itself, lets Bullet advance once, then compares the pairs touching now with
 * those of the step before to make the events. Both lists are sorted by pair key, which that
 * comparison needs. Ends caused by a removal between steps wait in a queue and come first in the
 * next step's events.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <glm/common.hpp>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/physics/LibraryMemory.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ContactSolver.h"
#include "engine/physics/detail/DynamicsWorld.h"
#include "engine/physics/detail/ExactRay.h"
#include "engine/physics/detail/PairDispatcher.h"
#include "engine/physics/detail/PhysicsBody.h"

namespace engine {
namespace {

using physics_detail::BodyOf;
using physics_detail::ClampAngularVelocity;
using physics_detail::FromBt;
using physics_detail::LocalInertia;
using physics_detail::ToBt;
using physics_detail::Unheard;
using Body = physics_detail::PhysicsBody;

// Contacts bounce only above this approach speed, so resting and rolling bodies do not jitter.
constexpr float kBounceThreshold = 2.0f;
constexpr std::size_t kContactsRoom = 64;  // touching pairs and contact events of a busy step
constexpr int kSolverRoom = 128;            // bodies and contact points the solver takes in one step without growing
// A dynamic body falls asleep after about two seconds below both speeds (m/s, rad/s).
constexpr float kSleepLinearSpeed = 0.1f;
constexpr float kSleepAngularSpeed = 0.3f;
// Longer rays, an infinite maxDistance included, are cut to this length so that the end point
// stays finite.
constexpr float kMaxRayLength = 1.0e5f;

// The first index fills the high 32 bits: indices 2 and 5 give 0x0000000200000005. Generations are
// left out; that works because QueueEndsOf drops a removed body's pairs before its slot can be
// reused.
uint64_t PairKey(BodyId a, BodyId b) { return (uint64_t(a.index) << 32) | b.index; }

ContactEventType EndType(bool trigger) {
  return trigger ? ContactEventType::TriggerLeave : ContactEventType::CollisionEnd;
}

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms (about 4 MB, allocated
// up front); a level touches far fewer pairs at once, and past the pools Bullet allocates as it needs.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}
}  // namespace

// Zero, negative or very thin extents are raised to MIN_HALF_EXTENT on each axis separately, so a
// flat box still has some thickness.
ColliderShape ColliderShape::Box(Vec3 halfExtents, Vec3 offset, Quat rotation) {
  ColliderShape shape;
  shape.kind = Kind::Box;
  shape.halfExtents = glm::max(halfExtents, Vec3(MIN_HALF_EXTENT));
  shape.offset = offset;
  shape.rotation = rotation;
  return shape;
}

ColliderShape ColliderShape::Sphere(float radius, Vec3 offset) {
  ColliderShape shape;
  shape.kind = Kind::Sphere;
  shape.radius = std::max(radius, MIN_HALF_EXTENT);
  shape.offset = offset;
  return shape;
}

ColliderShape ColliderShape::Mesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices, Vec3 offset,
                                  Quat rotation) {
  ColliderShape shape;
  shape.kind = Kind::Mesh;
  shape.vertices = std::move(vertices);
  shape.indices = std::move(indices);
  shape.offset = offset;
  shape.rotation = rotation;
  return shape;
}

// Member order matters. The world holds pointers to the dispatcher, broadphase, solver and
// configuration, so they are made before it and destroyed after it; the slots come later and so
// are destroyed while the world still exists.
struct PhysicsWorld::Impl {
  // First of the members: the library's memory goes through the free lists before anything of it is made.
  struct MemoryInstalled {
    MemoryInstalled() { library_memory::Install(); }
  } memoryInstalled;

  // Asked when the broadphase finds two boxes overlapping; a refused pair gets no collision work
  // at all. The answer is not asked again for a pair already kept, hence Refilter after a layer
  // change.
  struct PairFilter final : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
      const Body* a = BodyOf(static_cast<btCollisionObject*>(proxy0->m_clientObject));
      const Body* b = BodyOf(static_cast<btCollisionObject*>(proxy1->m_clientObject));
      return a && b && impl->ShouldPair(*a, *b);
    }
  };

  // Two bodies in contact after a step. a is the one with the lower slot index, the point lies
  // midway between the two surfaces and the normal runs from b toward a.
  struct Pair {
    uint64_t key = 0;
    BodyId a, b;
    bool trigger = false;
    btScalar distance = 0;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
  };

  PairFilter filter;
  btDefaultCollisionConfiguration config{SmallPools()};
  physics_detail::PairDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  physics_detail::ContactSolver solver{kSolverRoom};
  physics_detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  // Indexed by BodyId::index; an empty pointer marks a free slot.
  std::vector<std::unique_ptr<Body>> slots;
  // One per slot, raised when its body is removed, so that an id kept from the earlier body no
  // longer matches.
  std::vector<uint32_t> generations;
  // Used as a stack: the slot freed last is given out first.
  std::vector<uint32_t> freeSlots;
  // Bit n of entry m says whether layers m and n collide. SetLayersCollide writes both directions,
  // so the table stays symmetric.
  std::array<uint32_t, kLayerCount> layerMasks;
  btVector3 gravity{0, btScalar(-9.81), 0};

  std::vector<Pair> touching;  // sorted by key
  // Working list of the current step; ReportChanges swaps it with touching, so both keep their
  // room.
  std::vector<Pair> found;
  std::vector<ContactEvent> events;
  // Ends of pairs whose body was removed since the last step, waiting for the next Step to publish
  // them.
  std::vector<ContactEvent> queuedEvents;

  Impl() {
    // Room made at once, so that stepping rarely grows these lists.
    for (auto* list : {&touching, &found}) list->reserve(kContactsRoom);
    for (auto* list : {&events, &queuedEvents}) list->reserve(kContactsRoom);
    layerMasks.fill(kAllLayers);
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Every pair keeps its contact points up to the library's default breaking distance (0.02), twice the
    // touching distance, so a pair hovering around the touching distance keeps its points instead of losing and
    // re-creating them. (By default small shapes get a smaller distance.)
    dispatcher.setDispatcherFlags(dispatcher.getDispatcherFlags() &
                                  ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
    world.setGravity(btVector3(0, 0, 0));  // gravity is applied with the drag, see Step
    world.getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
  }

  // Runs before any member is destroyed, so the bodies leave the world while both still exist.
  ~Impl() {
    for (auto& body : slots) {
      if (body) world.removeRigidBody(body->rigid.get());
    }
  }

  // Solid pairs need a dynamic body; trigger pairs need a body that moves. Layers must collide.
  bool ShouldPair(const Body& a, const Body& b) const {
    // One direction is enough because the masks are symmetric.
    if (!(layerMasks[a.layer] & (1u << b.layer))) return false;
    // A kinematic trigger therefore notices static bodies, while a solid kinematic body and a
    // static one are never paired.
    if (a.trigger || b.trigger) return a.type != BodyType::Static || b.type != BodyType::Static;
    return a.type == BodyType::Dynamic || b.type == BodyType::Dynamic;
  }

  // The id must belong to a body still present; Contains is the test for callers that cannot be
  // sure.
  Body& Get(BodyId id) const {
    assert(Contains(id) && "unknown or removed body");
    return *slots[id.index];
  }

  // The range is checked before either list is indexed. After slot 3 passes from generation 1 to
  // 2, an id {3, 1} is refused even though the slot is filled again.
  bool Contains(BodyId id) const {
    return id.IsValid() && id.index < slots.size() && generations[id.index] == id.generation && slots[id.index];
  }

  // Group and mask let everything through, which leaves the choice of pairs to ShouldPair.
  void AddToWorld(Body& body) {
    world.addRigidBody(body.rigid.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  }

  // Pairs are filtered when the broadphase finds them: makes it find this body's pairs again. Bodies it
  // touched wake up, so that none stays asleep on a floor it no longer collides with.
  void Refilter(Body& body) {
    body.rigid->activate(true);
    WakeTouching(body.id);
    world.refreshBroadphaseProxy(body.rigid.get());
  }

  // Goes by the pairs of the last step. Get may be used on the other body because a removed body's
  // pairs have already left the list.
  void WakeTouching(BodyId id) {
    for (const Pair& pair : touching) {
      if (pair.a == id || pair.b == id) {
        Get(pair.a == id ? pair.b : pair.a).rigid->activate(true);
      }
    }
  }

  // Call it while the body is still in its slot, or the event loses its user value. Erasing the
  // pairs keeps ReportChanges from reporting the same end again.
  void QueueEndsOf(BodyId id) {
    auto dead = [&](const Pair& pair) { return pair.a == id || pair.b == id; };
    for (const Pair& pair : touching) {
      if (!dead(pair)) continue;
      queuedEvents.push_back(MakeEvent(EndType(pair.trigger), pair));
    }
    touching.erase(std::remove_if(touching.begin(), touching.end(), dead), touching.end());
  }

  ContactEvent MakeEvent(ContactEventType type, const Pair& pair) const {
    ContactEvent event;
    event.type = type;
    event.a = pair.a;
    event.b = pair.b;
    // The generation is compared as well, so that a body which has since taken the slot does not
    // lend its user value; a body that is gone gives 0.
    event.userA = slots[pair.a.index] && generations[pair.a.index] == pair.a.generation
                      ? slots[pair.a.index]->userValue
                      : 0;
    event.userB = slots[pair.b.index] && generations[pair.b.index] == pair.b.generation
                      ? slots[pair.b.index]->userValue
                      : 0;
    // Trigger events keep the event's default point and normal.
    if (!pair.trigger) {
      event.point = pair.point;
      event.normal = pair.normal;
    }
    return event;
  }

  // Runs before Bullet's step, for awake dynamic bodies. From rest, with gravity -9.81, scale 1,
  // drag 1 and dt 0.02, the speed becomes -0.1962 and, after drag, about -0.1923.
  void IntegrateVelocities(float dt) {
    for (auto& slot : slots) {
      if (!slot) continue;
      Body& body = *slot;
      if (body.type == BodyType::Dynamic && body.rigid->isActive()) {
        btRigidBody& rigid = *body.rigid;
        btVector3 v = rigid.getLinearVelocity();
        v += (body.force * rigid.getInvMass() + gravity * body.gravityScale) * dt;
        // Held at zero so that strong drag stops a body instead of turning it round: drag 60 at dt
        // 0.02 would otherwise give a factor of -0.2.
        v *= std::max(0.0f, 1.0f - body.drag * dt);
        rigid.setLinearVelocity(v);
        rigid.setAngularVelocity(rigid.getAngularVelocity() * std::max(0.0f, 1.0f - body.angularDrag * dt));
        ClampAngularVelocity(rigid, body.maxAngularVelocity);
      }
      // Cleared for sleeping and kinematic bodies too, so a force lasts for one step and cannot
      // pile up.
      body.force.setZero();
    }
  }

  // Rebuilds the found list from Bullet's contact manifolds: at most one entry per pair, sorted by
  // key.
  void FindTouchingPairs() {
    found.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
      if (Unheard(manifold->getBody0(), manifold->getBody1())) continue;  // its points are not kept up to date
      // Stays -1 when no point is within kContactDistance. Distances are negative when bodies
      // overlap, so the smallest one is the deepest; points farther apart are kept by Bullet but
      // do not count as touching.
      int deepest = -1;
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        const btScalar distance = manifold->getContactPoint(p).getDistance();
        if (distance <= kContactDistance &&
            (deepest < 0 || distance < manifold->getContactPoint(deepest).getDistance())) {
          deepest = p;
        }
      }
      if (deepest < 0) continue;
      const Body* body0 = BodyOf(manifold->getBody0());
      const Body* body1 = BodyOf(manifold->getBody1());
      const btManifoldPoint& point = manifold->getContactPoint(deepest);
      // Bullet may store a pair either way round; putting the lower index first gives it the same
      // key every step. With body0 in slot 7 and body1 in slot 3, a is slot 3, b is slot 7 and the
      // normal is turned round.
      const bool swap = body1->id.index < body0->id.index;
      Pair pair;
      pair.a = swap ? body1->id : body0->id;
      pair.b = swap ? body0->id : body1->id;
      pair.key = PairKey(pair.a, pair.b);
      pair.trigger = body0->trigger || body1->trigger;
      pair.distance = point.getDistance();
      pair.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5));
      // The library's normal points from body1 toward body0; ours from b toward a.
      pair.normal = FromBt(swap ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
      found.push_back(pair);
    }
    // A compound body meets another body through one manifold per child: keep the deepest point per pair.
    std::sort(found.begin(), found.end(), [](const Pair& x, const Pair& y) {
      return x.key != y.key ? x.key < y.key : x.distance < y.distance;
    });
    // Keeps the first entry of each run of equal keys, which the sort made the deepest: of
    // distances -0.01 and 0.002, -0.01 stays.
    found.erase(std::unique(found.begin(), found.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                found.end());
  }

  // Walks both sorted lists together. A key only in touching has ended, one only in found has
  // begun, one in both goes on: touching {3, 7} and found {7, 9} report the end of 3, the
  // continuation of 7 and the start of 9.
  void ReportChanges() {
    size_t i = 0;
    size_t j = 0;
    while (i < touching.size() || j < found.size()) {
      if (j == found.size() || (i < touching.size() && touching[i].key < found[j].key)) {
        events.push_back(MakeEvent(EndType(touching[i].trigger), touching[i]));
        ++i;
      } else if (i == touching.size() || found[j].key < touching[i].key) {
        events.push_back(MakeEvent(
            found[j].trigger ? ContactEventType::TriggerEnter : ContactEventType::CollisionBegin, found[j]));
        ++j;
      } else {
        // A trigger pair that merely goes on produces no event.
        if (!found[j].trigger) events.push_back(MakeEvent(ContactEventType::CollisionContinue, found[j]));
        ++i;
        ++j;
      }
    }
    // Now the state the next step is compared with; the old list is cleared when FindTouchingPairs
    // starts.
    touching.swap(found);
  }
};

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

SpareBody::SpareBody() = default;
SpareBody::SpareBody(SpareBody&&) noexcept = default;
SpareBody& SpareBody::operator=(SpareBody&&) noexcept = default;
SpareBody::~SpareBody() = default;

// Makes a body from the description, using the spare's shape and storage when they fit. Every
// setting is written again, so a reused body carries nothing over from its earlier use.
BodyId PhysicsWorld::CreateBody(const BodyDesc& desc, SpareBody spare) {
  assert(!desc.shapes.empty() && "a body needs a shape");
  assert(desc.layer >= 0 && desc.layer < kLayerCount && "layer out of range");
  assert((desc.type != BodyType::Dynamic || desc.mass > 0) && "a dynamic body needs a positive mass");
  Impl& impl = *_impl;

  std::unique_ptr<Body> body = std::move(spare._body);
  // A spare whose shapes differ from the description is destroyed when the new body replaces it.
  const bool reused = body && body->ShapesFit(desc);
  if (!reused) body = std::make_unique<Body>();
  body->type = desc.type;
  body->trigger = desc.trigger;
  body->listening = desc.listening;
  body->layer = desc.layer;
  body->userValue = desc.userValue;
  body->mass = desc.mass;
  body->drag = desc.drag;
  body->angularDrag = desc.angularDrag;
  body->maxAngularVelocity = desc.maxAngularVelocity;
  body->gravityScale = desc.gravityScale;
  body->force.setZero();
  body->heldLinearVelocity.setZero();
  body->heldAngularVelocity.setZero();
  body->broadphaseBox.known = false;

  if (!reused) physics_detail::BuildShape(desc, *body);
  assert((desc.type != BodyType::Dynamic || !body->hasMesh) && "mesh shapes need a static or kinematic body");

  const bool dynamic = desc.type == BodyType::Dynamic;
  // Bullet treats mass 0 as immovable. The described mass stays in body->mass, where SetKinematic
  // finds it if the body turns dynamic later.
  const float mass = dynamic ? desc.mass : 0.0f;
  // Set before the rigid body is made, because Bullet's constructor asks the motion state for the
  // starting transform.
  body->motion.target = ToBt(desc.pose);
  btRigidBody::btRigidBodyConstructionInfo info(mass, &body->motion, body->Shape(),
                                                dynamic ? LocalInertia(*body, mass) : btVector3(0, 0, 0));
  info.m_friction = desc.friction;
  info.m_restitution = desc.restitution;
  info.m_linearDamping = 0;  // drag is applied by Step, see the header
  info.m_angularDamping = 0;
  info.m_linearSleepingThreshold = kSleepLinearSpeed;
  info.m_angularSleepingThreshold = kSleepAngularSpeed;
  if (reused) {
    // Made again in place, so that the body starts exactly as a new one would.
    std::destroy_at(body->rigid.get());
    std::construct_at(body->rigid.get(), info);
  } else {
    body->rigid = std::make_unique<btRigidBody>(info);
  }
  btRigidBody& rigid = *body->rigid;
  // Points at the heap object, so it stays right when the unique_ptr moves into its slot and when
  // the slot list grows.
  rigid.setUserPointer(body.get());
  // Gravity comes from IntegrateVelocities, scaled per body; this keeps Bullet from assigning the
  // world's gravity to the body as it is added.
  rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rigid.setGravity(btVector3(0, 0, 0));
  int flags = rigid.getCollisionFlags();
  if (desc.type == BodyType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  // Overlaps are still found and reported, but they push nothing.
  if (desc.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rigid.setCollisionFlags(flags);
  // Bullet reads a kinematic body's motion state only while the body is active, so it must not
  // fall asleep.
  if (desc.type == BodyType::Kinematic) rigid.forceActivationState(DISABLE_DEACTIVATION);
  // Sweeps fast bodies so that they do not pass through thin ones. With a bounding radius of 0.5
  // the sweep starts once a step moves the body more than 0.25, and uses a sphere of radius 0.4.
  if (desc.continuousCollision && dynamic) {
    btVector3 centre;
    btScalar radius;
    body->Shape()->getBoundingSphere(centre, radius);
    rigid.setCcdMotionThreshold(radius * btScalar(0.5));
    rigid.setCcdSweptSphereRadius(radius * btScalar(0.8));
  }

  uint32_t index;
  if (impl.freeSlots.empty()) {
    index = uint32_t(impl.slots.size());
    impl.slots.emplace_back();
    impl.generations.push_back(1);
    impl.freeSlots.reserve(impl.slots.capacity());  // so that removing bodies never grows it
  } else {
    index = impl.freeSlots.back();
    impl.freeSlots.pop_back();
  }
  body->id = BodyId{index, impl.generations[index]};
  impl.slots[index] = std::move(body);
  Body& added = *impl.slots[index];
  impl.AddToWorld(added);
  return added.id;
}

// The returned spare is dropped here, and the body is freed with it.
void PhysicsWorld::RemoveBody(BodyId id) { RemoveBodyKeeping(id); }

// The order counts: waking neighbours needs the touching pairs that QueueEndsOf erases, and the
// end events need the body still in its slot.
SpareBody PhysicsWorld::RemoveBodyKeeping(BodyId id) {
  Impl& impl = *_impl;
  Body& body = impl.Get(id);
  impl.WakeTouching(id);
  impl.QueueEndsOf(id);
  impl.world.removeRigidBody(body.rigid.get());
  SpareBody spare;
  spare._body = std::move(impl.slots[id.index]);
  uint32_t& generation = impl.generations[id.index];
  // Skips 0 when the counter wraps: 4294967295 is followed by 1, the value new slots start with.
  generation = generation + 1 == 0 ? 1 : generation + 1;
  impl.freeSlots.push_back(id.index);
  return spare;
}

bool PhysicsWorld::Contains(BodyId id) const { return _impl->Contains(id); }

// Generations and queued events are left alone: ids from before stay unknown, and ends of the
// removed bodies still come out at the next Step.
void PhysicsWorld::Restart() {
  Impl& impl = *_impl;
  assert(impl.world.getNumCollisionObjects() == 0 && "Restart needs a world without bodies");
  // Bullet clears this broadphase's state only when no object is left in it, hence the condition
  // above.
  impl.broadphase.resetPool(&impl.dispatcher);
  // Slots are handed out from the back of the free list: from 0 up, as a new world numbers its bodies.
  std::sort(impl.freeSlots.begin(), impl.freeSlots.end(), std::greater<>());
}

void PhysicsWorld::SetPose(BodyId id, const Pose& pose) {
  Impl& impl = *_impl;
  Body& body = impl.Get(id);
  const btTransform transform = ToBt(pose);
  body.motion.target = transform;
  if (body.type == BodyType::Kinematic) return;  // reached during the next step
  if (body.type == BodyType::Dynamic) {
    // Also refreshes the interpolation transform and the inertia tensor; the velocities are kept.
    body.rigid->setCenterOfMassTransform(transform);
    body.rigid->activate(true);
  } else {
    body.rigid->setWorldTransform(transform);
    body.rigid->setInterpolationWorldTransform(transform);
    // Whatever slept against a static body must notice that it has moved away.
    impl.WakeTouching(id);
  }
  // Brings the broadphase box up to date now rather than at the next step.
  impl.world.updateSingleAabb(body.rigid.get());
}

// Differs from SetPose for kinematic bodies only: current and target transforms are made equal, so
// the next step sees no movement and gives the body no speed with which to push others.
void PhysicsWorld::TeleportPose(BodyId id, const Pose& pose) {
  Impl& impl = *_impl;
  Body& body = impl.Get(id);
  if (body.type != BodyType::Kinematic) {
    SetPose(id, pose);
    return;
  }
  const btTransform transform = ToBt(pose);
  body.motion.target = transform;
  body.rigid->setWorldTransform(transform);
  body.rigid->setInterpolationWorldTransform(transform);
  impl.world.updateSingleAabb(body.rigid.get());
  impl.WakeTouching(id);
}

// A kinematic body answers with its target, so a pose just set reads back before the step that
// reaches it.
Pose PhysicsWorld::GetPose(BodyId id) const {
  const Body& body = _impl->Get(id);
  return FromBt(body.type == BodyType::Kinematic ? body.motion.target : body.rigid->getWorldTransform());
}

void PhysicsWorld::Bounds(BodyId id, Vec3& min, Vec3& max) const {
  const Body& body = _impl->Get(id);
  btVector3 lo, hi;
  body.Shape()->getAabb(body.rigid->getWorldTransform(), lo, hi);
  // The box covers both where the body is and where it is going: from x 0..1 to x 4..5 gives 0..5.
  if (body.type == BodyType::Kinematic) {
    btVector3 targetLo, targetHi;
    body.Shape()->getAabb(body.motion.target, targetLo, targetHi);
    lo.setMin(targetLo);
    hi.setMax(targetHi);
  }
  min = FromBt(lo);
  max = FromBt(hi);
}

// A kinematic body only holds the value, which SetKinematic hands to Bullet when the body turns
// dynamic. Static bodies ignore the call, and a zero velocity does not wake a sleeping body.
void PhysicsWorld::SetLinearVelocity(BodyId id, Vec3 velocity) {
  Body& body = _impl->Get(id);
  if (body.type == BodyType::Kinematic) {
    body.heldLinearVelocity = ToBt(velocity);
  } else if (body.type == BodyType::Dynamic) {
    body.rigid->setLinearVelocity(ToBt(velocity));
    if (velocity != Vec3(0.0f)) body.rigid->activate(true);
  }
}

Vec3 PhysicsWorld::LinearVelocity(BodyId id) const {
  const Body& body = _impl->Get(id);
  if (body.type == BodyType::Kinematic) return FromBt(body.heldLinearVelocity);
  return FromBt(body.rigid->getLinearVelocity());
}

void PhysicsWorld::SetAngularVelocity(BodyId id, Vec3 velocity) {
  Body& body = _impl->Get(id);
  if (body.type == BodyType::Kinematic) {
    body.heldAngularVelocity = ToBt(velocity);
  } else if (body.type == BodyType::Dynamic) {
    body.rigid->setAngularVelocity(ToBt(velocity));
    // Limited at once, so that AngularVelocity reads back a value within the maximum before any
    // step.
    ClampAngularVelocity(*body.rigid, body.maxAngularVelocity);
    if (velocity != Vec3(0.0f)) body.rigid->activate(true);
  }
}

Vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
  const Body& body = _impl->Get(id);
  if (body.type == BodyType::Kinematic) return FromBt(body.heldAngularVelocity);
  return FromBt(body.rigid->getAngularVelocity());
}

// Adds up until the next step uses and clears it: two calls of 10 on a mass of 2 at dt 0.02 add a
// speed of 0.2, before drag. Bodies that are not dynamic ignore it.
void PhysicsWorld::AddForce(BodyId id, Vec3 force) {
  Body& body = _impl->Get(id);
  if (body.type != BodyType::Dynamic) return;
  body.force += ToBt(force);
  if (force != Vec3(0.0f)) body.rigid->activate(true);
}

BodyType PhysicsWorld::Type(BodyId id) const { return _impl->Get(id).type; }

// Changes the kind in place, keeping id, shape and layer. The touching list is left alone, so a
// solid pair still in contact at the next step continues instead of ending and beginning again.
void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  Impl& impl = *_impl;
  Body& body = impl.Get(id);
  assert(body.type != BodyType::Static && "a static body cannot become kinematic or dynamic");
  if (kinematic == (body.type == BodyType::Kinematic)) return;
  btRigidBody& rigid = *body.rigid;
  // The library expects bodies to change their kind outside the world; re-adding also re-filters their pairs.
  impl.world.removeRigidBody(&rigid);
  if (kinematic) {
    body.heldLinearVelocity.setZero();
    body.heldAngularVelocity.setZero();
    // The target becomes the present place, so the body stays there until SetPose gives it
    // another.
    body.motion.target = rigid.getWorldTransform();
    rigid.setMassProps(0, btVector3(0, 0, 0));
    rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rigid.setLinearVelocity(btVector3(0, 0, 0));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    rigid.forceActivationState(DISABLE_DEACTIVATION);
    body.type = BodyType::Kinematic;
    impl.WakeTouching(id);  // what rested on it must not stay asleep on a body that may now move
  } else {
    assert(!body.hasMesh && "mesh shapes need a static or kinematic body");
    // Cleared before the transform is set, because Bullet treats the interpolation transform
    // differently for kinematic bodies.
    rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    rigid.setMassProps(body.mass, LocalInertia(body, body.mass));
    // Starts from the target, the pose GetPose was reporting, even if no step has reached it yet.
    rigid.setCenterOfMassTransform(body.motion.target);  // also refreshes the inertia tensor
    rigid.setLinearVelocity(body.heldLinearVelocity);
    rigid.setAngularVelocity(body.heldAngularVelocity);
    // Forced, because the ordinary setter does not replace DISABLE_DEACTIVATION and the body could
    // then never sleep.
    rigid.forceActivationState(ACTIVE_TAG);
    rigid.setDeactivationTime(0);
    body.type = BodyType::Dynamic;
  }
  // Comes after the type has changed, since ShouldPair reads the type when the body's pairs are
  // found again.
  impl.AddToWorld(body);
}

bool PhysicsWorld::IsKinematic(BodyId id) const { return _impl->Get(id).type == BodyType::Kinematic; }

void PhysicsWorld::SetMass(BodyId id, float mass) {
  assert(mass > 0 && "mass must be positive");
  Body& body = _impl->Get(id);
  body.mass = mass;
  // A kinematic body only remembers the mass; it takes effect when the body turns dynamic.
  if (body.type == BodyType::Dynamic) {
    body.rigid->setMassProps(mass, LocalInertia(body, mass));
    // setMassProps changes only the local inertia; the world-space tensor must be derived from it
    // again.
    body.rigid->updateInertiaTensor();
  }
}

float PhysicsWorld::Mass(BodyId id) const { return _impl->Get(id).mass; }
void PhysicsWorld::SetDrag(BodyId id, float drag) { _impl->Get(id).drag = drag; }
float PhysicsWorld::Drag(BodyId id) const { return _impl->Get(id).drag; }
void PhysicsWorld::SetAngularDrag(BodyId id, float angularDrag) { _impl->Get(id).angularDrag = angularDrag; }
float PhysicsWorld::AngularDrag(BodyId id) const { return _impl->Get(id).angularDrag; }

void PhysicsWorld::SetMaxAngularVelocity(BodyId id, float maxAngularVelocity) {
  Body& body = _impl->Get(id);
  body.maxAngularVelocity = maxAngularVelocity;
  if (body.type == BodyType::Dynamic) ClampAngularVelocity(*body.rigid, maxAngularVelocity);
}

float PhysicsWorld::MaxAngularVelocity(BodyId id) const { return _impl->Get(id).maxAngularVelocity; }
void PhysicsWorld::SetGravityScale(BodyId id, float scale) { _impl->Get(id).gravityScale = scale; }
void PhysicsWorld::SetFriction(BodyId id, float friction) { _impl->Get(id).rigid->setFriction(friction); }

void PhysicsWorld::SetListening(BodyId id, bool listening) { _impl->Get(id).listening = listening; }

void PhysicsWorld::SetLayer(BodyId id, int layer) {
  assert(layer >= 0 && layer < kLayerCount && "layer out of range");
  Body& body = _impl->Get(id);
  // Avoids waking the body and its neighbours for nothing.
  if (body.layer == layer) return;
  body.layer = layer;
  _impl->Refilter(body);
}

int PhysicsWorld::Layer(BodyId id) const { return _impl->Get(id).layer; }
uint64_t PhysicsWorld::UserValue(BodyId id) const { return _impl->Get(id).userValue; }
void PhysicsWorld::WakeUp(BodyId id) { _impl->Get(id).rigid->activate(true); }
bool PhysicsWorld::IsAwake(BodyId id) const { return _impl->Get(id).rigid->isActive(); }
// Wakes no one: a sleeping body feels the new gravity only after something else activates it.
void PhysicsWorld::SetGravity(Vec3 gravity) { _impl->gravity = ToBt(gravity); }
Vec3 PhysicsWorld::Gravity() const { return FromBt(_impl->gravity); }

void PhysicsWorld::SetLayersCollide(int layerA, int layerB, bool collide) {
  assert(layerA >= 0 && layerA < kLayerCount && layerB >= 0 && layerB < kLayerCount && "layer out of range");
  Impl& impl = *_impl;
  if (LayersCollide(layerA, layerB) == collide) return;
  if (collide) {
    impl.layerMasks[layerA] |= 1u << layerB;
    impl.layerMasks[layerB] |= 1u << layerA;
  } else {
    impl.layerMasks[layerA] &= ~(1u << layerB);
    impl.layerMasks[layerB] &= ~(1u << layerA);
  }
  // Only bodies on these two layers can gain or lose pairs by this change.
  for (auto& body : impl.slots) {
    if (body && (body->layer == layerA || body->layer == layerB)) impl.Refilter(*body);
  }
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
  return (_impl->layerMasks[layerA] & (1u << layerB)) != 0;
}

// Advances the world by exactly dt and replaces the contents of Events with what this step
// brought.
void PhysicsWorld::Step(float dt) {
  assert(dt > 0 && "a step needs a positive length");
  Impl& impl = *_impl;
  // Ends queued since the last step go first; the previous step's list becomes the new queue,
  // emptied but keeping its room.
  impl.events.swap(impl.queuedEvents);
  impl.queuedEvents.clear();

  impl.IntegrateVelocities(dt);
  // With zero substeps Bullet takes a single step of the given length instead of dividing time
  // into fixed parts.
  impl.world.stepSimulation(dt, 0, dt);
  // Contacts can add spin during the step, so the limit is applied once more.
  for (auto& body : impl.slots) {
    if (body && body->type == BodyType::Dynamic) ClampAngularVelocity(*body->rigid, body->maxAngularVelocity);
  }

  impl.FindTouchingPairs();
  impl.ReportChanges();
}

const std::vector<ContactEvent>& PhysicsWorld::Events() const { return _impl->events; }

// The direction need not have length 1: with (0, -2, 0) and maxDistance 10 the ray ends 10 below
// the start, and a hit at fraction 0.3 reports distance 3.
std::optional<RayHit> PhysicsWorld::Raycast(Vec3 from, Vec3 direction, float maxDistance, uint32_t layerMask,
                                            bool hitTriggers) const {
  const float length = glm::length(direction);
  assert(length > 0 && "a ray needs a direction");
  const float distance = std::min(maxDistance, kMaxRayLength);
  const btVector3 start = ToBt(from);
  const btVector3 end = ToBt(from + direction * (distance / length));

  struct Callback final : btCollisionWorld::ClosestRayResultCallback {
    uint32_t layerMask;
    bool hitTriggers;
    Callback(const btVector3& start, const btVector3& end, uint32_t mask, bool triggers)
        : ClosestRayResultCallback(start, end), layerMask(mask), hitTriggers(triggers) {}
    // Leaves out a body before its shape is tested, so a body on an unwanted layer or an unwanted
    // trigger cannot hide what lies behind it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const Body* body = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return body && (layerMask & (1u << body->layer)) && (hitTriggers || !body->trigger);
    }
  };
  Callback callback(start, end, layerMask, hitTriggers);
  physics_detail::CastExactRay(_impl->world, start, end, callback);
  if (!callback.hasHit()) return std::nullopt;
  RayHit hit;
  hit.body = BodyOf(callback.m_collisionObject)->id;
  hit.userValue = BodyOf(callback.m_collisionObject)->userValue;
  hit.point = FromBt(callback.m_hitPointWorld);
  hit.normal = FromBt(callback.m_hitNormalWorld.normalized());
  hit.distance = callback.m_closestHitFraction * distance;
  return hit;
}

}  // namespace engine
