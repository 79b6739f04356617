#pragma once
// Base of the collider components. Each object's enabled colliders make one body of the physics world
// (its triggers another): dynamic or kinematic when the object carries a Rigidbody, kinematic when an
// ancestor does, otherwise static until its transform first moves (then kinematic, so it pushes and carries).
// Solid colliders below a dynamic Rigidbody are ignored (a moving body's shapes sit on its own object);
// triggers there follow the object one step behind. Notifications name the collider's own object.
// Shapes are sized by the object's world scale; a change of scale rebuilds the body.
//
// Content fields (every collider):
//   isTrigger   bool   false  overlaps are reported as OnTriggerEnter/Exit, nothing is pushed
//   friction    float  0.6    0 (ice) to 100; a touching pair uses the average of its two values
//   bounciness  float  0      0..1; a touching pair uses the average; only hits above 2 m/s bounce
#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider : public Component {
 public:
  bool isTrigger() const { return _isTrigger; }
  float friction() const { return _friction; }
  float bounciness() const { return _bounciness; }
  // Changes take effect when the collider is next enabled (or the body is rebuilt).
  void SetTrigger(bool trigger) { _isTrigger = trigger; Changed(); }
  void SetFriction(float friction) { _friction = friction; Changed(); }
  void SetBounciness(float bounciness) { _bounciness = bounciness; Changed(); }

  // The collider's shape in its object's frame, sized by the object's world scale.
  virtual ColliderShape Shape(const Vec3& worldScale) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  template <class T>
  static void DescribeCommon(Fields<T>& f) {
    f.template Field<bool>("isTrigger", &T::_isTrigger);
    f.template Field<float>("friction", &T::_friction, {0.0, kMaxFriction});
    f.template Field<float>("bounciness", &T::_bounciness, {0.0, 1.0});
  }
  // What content may give a shape's size (box extents, sphere radius): no flat or point shapes, nothing
  // larger than the world.
  static constexpr double kMinSize = 0.001;
  static constexpr double kMaxSize = 10000.0;
  static constexpr double kMaxFriction = 100.0;
  // The body must be rebuilt (shape or settings changed while enabled).
  void Changed();

  bool _isTrigger = false;
  float _friction = 0.6f;
  float _bounciness = 0.0f;
};

}  // namespace engine
