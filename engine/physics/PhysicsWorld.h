#pragma once
// A rigid-body world: static, kinematic and dynamic bodies, triggers, layers, contact events and ray casts.
// It knows nothing of scene objects; components own bodies through BodyId and copy poses both ways.
//
// The game's tuning constants (forces, drag, angular drag, maximum angular velocity, friction) assume bodies that
// behave as below, so this world applies these rules itself rather than the physics library's own damping:
//
// Every Step(dt), for each awake dynamic body, before contacts are solved:
//   v = (v + (F / m + g * gravityScale) * dt) * max(0, 1 - drag * dt)
//   w = w * max(0, 1 - angularDrag * dt)
//   if |w| > maxAngularVelocity: w = w * maxAngularVelocity / |w|
// where F is the sum of the AddForce calls since the last step. Contacts and friction are then solved and the
// pose advanced by the new velocities (x += v * dt). After the step |w| is clamped again, so |w| never reads
// above the limit between steps.
// Friction and restitution of a touching pair are the averages of the two bodies' values; a contact bounces
// only when the bodies approach faster than 2 m/s.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

namespace physics_detail {
struct PhysicsBody;
}

// Names one body of one world. A default id names nothing; an id stays unique after its body is removed.
struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;

  bool IsValid() const { return generation != 0; }
  friend bool operator==(BodyId, BodyId) = default;
};

enum class BodyType : uint8_t {
  Static,     // never moves by itself; SetPose teleports it
  Kinematic,  // moved only by SetPose, which gives it the velocity contacts see; pushes dynamic bodies
  Dynamic,    // moved by forces, gravity and contacts
};

// One collision shape of a body, placed at offset/rotation in the body's frame.
struct ColliderShape {
  enum class Kind : uint8_t { Box, Sphere, Mesh };

  Kind kind = Kind::Box;
  Vec3 halfExtents{0.5f};  // Box
  float radius = 0.5f;     // Sphere
  // Mesh: triangles (three indices each) in the shape's frame. Static and kinematic bodies only.
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;
  Vec3 offset{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  // The thinnest a box or sphere is made: a shape scaled to nothing (a flat panel, nested scales that
  // multiply to zero) still collides as a thin one instead of breaking the physics.
  static constexpr float MIN_HALF_EXTENT = 1e-4f;

  static ColliderShape Box(Vec3 halfExtents, Vec3 offset = Vec3(0.0f), Quat rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f));
  static ColliderShape Sphere(float radius, Vec3 offset = Vec3(0.0f));
  static ColliderShape Mesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices, Vec3 offset = Vec3(0.0f),
                            Quat rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f));

  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BodyDesc {
  BodyType type = BodyType::Static;
  std::vector<ColliderShape> shapes;  // at least one; several make one compound body
  Pose pose;
  float mass = 1.0f;  // dynamic bodies; kept for a kinematic body that becomes dynamic
  float friction = 0.6f;
  float restitution = 0.0f;  // bounciness, 0..1
  float drag = 0.0f;
  float angularDrag = 0.05f;
  float maxAngularVelocity = 7.0f;  // rad/s
  float gravityScale = 1.0f;
  // No contact response; overlaps are reported as TriggerEnter/TriggerLeave. Use boxes or spheres: a body
  // wholly inside a mesh trigger touches none of its triangles and so is not inside it.
  bool trigger = false;
  // A pair with a trigger is tested and touches only while one of its bodies listens (when the last one stops,
  // a touching pair leaves). Such a pair of two bodies that do not listen costs nothing after its first step.
  bool listening = true;
  // Sweeps a fast dynamic body so that it cannot pass through thin walls between two steps.
  bool continuousCollision = false;
  int layer = 0;  // 0..31
  uint64_t userValue = 0;
};

enum class ContactEventType : uint8_t {
  CollisionBegin,     // a solid pair started touching in this step
  CollisionContinue,  // a solid pair touches in this step and touched in the previous one
  CollisionEnd,       // a solid pair stopped touching, or one of its bodies was removed
  TriggerEnter,       // a pair with a trigger started touching
  TriggerLeave,       // a pair with a trigger stopped touching, or one of its bodies was removed
};

struct ContactEvent {
  ContactEventType type = ContactEventType::CollisionBegin;
  BodyId a;  // a has the lower index of the two
  BodyId b;
  uint64_t userA = 0;
  uint64_t userB = 0;
  // Solid pairs: the deepest contact point and the normal there, pointing from b toward a. End events repeat
  // the last values seen while touching. Zero for trigger events.
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
};

// A removed body's shapes and library objects, kept so that a body made again from the same shapes (an object
// switched off and on) needs no new ones. Dropping it frees them.
class SpareBody {
 public:
  SpareBody();
  SpareBody(SpareBody&&) noexcept;
  SpareBody& operator=(SpareBody&&) noexcept;
  ~SpareBody();

 private:
  friend class PhysicsWorld;
  std::unique_ptr<physics_detail::PhysicsBody> _body;
};

struct RayHit {
  BodyId body;
  uint64_t userValue = 0;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

class PhysicsWorld {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr uint32_t kAllLayers = 0xffffffffu;
  // Two bodies touch while their closest points are at most this far apart (a hair's gap included, so a
  // resting or gently lifted body does not flicker between touching and not touching).
  static constexpr float kContactDistance = 0.01f;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Given a spare, reuses its shapes and objects when it was made from the same shapes for the same type, and
  // frees it otherwise; the body starts as a new one either way (a new id, at the end of the world's bodies).
  BodyId CreateBody(const BodyDesc& desc, SpareBody spare = {});
  // Queues CollisionEnd/TriggerLeave for every pair the body touches; they are reported with the next step's
  // events (before that step's own), carrying the removed body's id and user value.
  void RemoveBody(BodyId id);
  // Removes the body as RemoveBody does, and hands back its shapes and objects for a later CreateBody.
  SpareBody RemoveBodyKeeping(BodyId id);
  bool Contains(BodyId id) const;
  // With no body left in it: forgets what the bodies before left behind (the broadphase's tree and its pair
  // order, the order ids are handed out in), so that the bodies made next pair, touch and are solved as they
  // would in a new world.
  void Restart();

  // Static and dynamic bodies: teleport (a dynamic body keeps its velocity). Kinematic bodies: the pose to reach
  // at the next step; the body moves there during that step with the velocity the move implies, so touching
  // bodies are pushed, lifted and carried by friction. Pose reads back the latest pose set.
  // Friction carries a sliding box at the platform's speed, but a free sphere rolls on it: without drag its
  // centre settles at 2/7 of the platform's speed (drag lowers that further).
  // Pieces that move should be kinematic: a moved static body wakes only the bodies it touched before.
  void SetPose(BodyId id, const Pose& pose);
  // Like SetPose, but a kinematic body jumps there without velocity (no push, no carry).
  void TeleportPose(BodyId id, const Pose& pose);
  Pose GetPose(BodyId id) const;
  // The world box around the body's shapes; for a kinematic body, around both where it is and where it goes.
  void Bounds(BodyId id, Vec3& min, Vec3& max) const;

  // A kinematic body keeps the values given to it without moving by them, and takes them up when it becomes
  // dynamic again; it reads back those values (zero unless given), not the speed of its SetPose moves.
  void SetLinearVelocity(BodyId id, Vec3 velocity);
  Vec3 LinearVelocity(BodyId id) const;
  void SetAngularVelocity(BodyId id, Vec3 velocity);
  Vec3 AngularVelocity(BodyId id) const;

  // Adds a force (newtons, world axes) for the next step only; forces add up and are cleared by Step.
  // Ignored unless the body is dynamic. A non-zero force wakes the body.
  void AddForce(BodyId id, Vec3 force);

  BodyType Type(BodyId id) const;
  // Switches a dynamic body to kinematic (it stops where it is; its velocities read zero) or a kinematic body to
  // dynamic (it starts from its latest pose with the velocities given to it meanwhile, zero by default).
  // The body keeps its id, user value, mass and other settings. Static bodies cannot switch.
  void SetKinematic(BodyId id, bool kinematic);
  bool IsKinematic(BodyId id) const;

  void SetMass(BodyId id, float mass);
  float Mass(BodyId id) const;
  void SetDrag(BodyId id, float drag);
  float Drag(BodyId id) const;
  void SetAngularDrag(BodyId id, float angularDrag);
  float AngularDrag(BodyId id) const;
  void SetMaxAngularVelocity(BodyId id, float maxAngularVelocity);
  float MaxAngularVelocity(BodyId id) const;
  void SetGravityScale(BodyId id, float scale);
  void SetFriction(BodyId id, float friction);
  void SetListening(BodyId id, bool listening);
  void SetLayer(BodyId id, int layer);
  int Layer(BodyId id) const;
  uint64_t UserValue(BodyId id) const;

  // A body at rest falls asleep (no cost, no events change) until touched, pushed, moved or woken.
  void WakeUp(BodyId id);
  bool IsAwake(BodyId id) const;

  void SetGravity(Vec3 gravity);  // (0, -9.81, 0) by default
  Vec3 Gravity() const;

  // Which layer pairs collide and trigger; all of them by default. Symmetric. Beyond the table, a solid pair
  // needs a dynamic body and a pair with a trigger needs a body that is not static.
  void SetLayersCollide(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;

  // One fixed step of dt seconds (one solver pass, no substeps). Same calls, same results.
  void Step(float dt);
  // Contact events of the last step, after the ones queued by removals before it. Valid until the next Step.
  const std::vector<ContactEvent>& Events() const;

  // The first body along the ray within maxDistance whose layer is in layerMask (bit n = layer n).
  std::optional<RayHit> Raycast(Vec3 from, Vec3 direction, float maxDistance, uint32_t layerMask = kAllLayers,
                                bool hitTriggers = false) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
