#pragma once
// A rigid body: makes its object's colliders one dynamic (or kinematic) body of the physics world and
// writes the simulated pose back to the transform after every physics step. Values set before the body
// exists (no collider enabled yet) are kept and given to it when it is made.
//
// Motion per physics step (see PhysicsWorld.h): v = (v + (F/m + g*gravityScale) dt)(1 - drag dt),
// w = w (1 - angularDrag dt), |w| clamped to maxAngularVelocity.
//
// A dynamic body whose parent transform moves is carried along: for the step, the parent's motion at the
// body's centre (and its turn rate) is added to the body's own velocity, so contacts see the body riding
// with its parent, and taken off again afterwards; drag acts on the body's own velocity only. `velocity`
// is therefore the body's own velocity relative to a moving parent.
//
// Content fields:
//   mass                 float  1      kilograms, above 0 up to 1e6
//   drag                 float  0      per second, 0 to 1000
//   angularDrag          float  0.05   per second, 0 to 1000
//   maxAngularVelocity   float  7      rad/s, 0 to 1000
//   isKinematic          bool   false  moved only by its transform (pushes dynamic bodies, not pushed)
//   useGravity           bool   true
//   gravityScale         float  1      multiplies the world's gravity for this body, -100 to 100
//   continuousCollision  bool   false  sweeps a fast body so it cannot pass through thin walls
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsSystem;

class Rigidbody : public Component {
 public:
  static void Describe(Fields<Rigidbody>& f);
  // Bounds of the content fields: beyond them a body is not a thing a level can hold, and the solver blows up.
  static constexpr double kMaxMass = 1e6;
  static constexpr double kMaxDrag = 1000.0;
  static constexpr double kMaxAngularVelocity = 1000.0;
  static constexpr double kMaxGravityScale = 100.0;

  float mass() const { return _mass; }
  void SetMass(float mass);
  float drag() const { return _drag; }
  void SetDrag(float drag);
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float angularDrag);
  float maxAngularVelocity() const { return _maxAngularVelocity; }
  void SetMaxAngularVelocity(float maxAngularVelocity);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool useGravity);
  float gravityScale() const { return _gravityScale; }
  void SetGravityScale(float scale);
  bool continuousCollision() const { return _continuousCollision; }

  // Switching to kinematic stops the body where it is (its velocities read zero); velocities given while
  // kinematic are kept and taken up when it becomes dynamic again.
  bool isKinematic() const { return _isKinematic; }
  void SetKinematic(bool kinematic);

  Vec3 velocity() const;
  void SetVelocity(const Vec3& velocity);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& velocity);
  // A force (newtons, world axes) acting during the next physics step; forces add up.
  void AddForce(const Vec3& force);

  // Moves the body and its transform there at once: no sweep, nothing pushed on the way. Velocity is kept.
  void SetPosition(const Vec3& position);
  Vec3 position() const;

  // True while the body has fallen asleep at rest (or has no body).
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;

  PhysicsWorld* World() const;

  float _mass = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  float _maxAngularVelocity = 7.0f;
  bool _isKinematic = false;
  bool _useGravity = true;
  float _gravityScale = 1.0f;
  bool _continuousCollision = false;

  // Kept while there is no body, and handed over when it is made.
  Vec3 _velocity{0.0f};
  Vec3 _angularVelocity{0.0f};
  Vec3 _pendingForce{0.0f};

  PhysicsSystem* _system = nullptr;
  BodyId _body;  // set by the physics system while this rigid body owns a body
};

}  // namespace engine
