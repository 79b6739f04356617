/*
 * Keeps the body's settings in the component's own fields and passes changes on to the physics
 * world while a body exists there. The setters write the field first and then go through World(),
 * which is null without a body, so values set early wait in the fields. Velocities are read from
 * the world when possible, because simulation changes them there. Enabling and disabling create
 * nothing here; they only report the object to the PhysicsSystem, which sets _body.
 */
#include "engine/physics/Rigidbody.h"

#include <cassert>

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/SceneObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rigidbody);

void Rigidbody::Describe(Fields<Rigidbody>& f) {
  f.Custom("mass", [](Rigidbody& rb, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, rb._mass, ctx);
    // The range below accepts its lower end of 0, so zero is refused here; the negated test also
    // catches NaN.
    if (!(rb._mass > 0.0f)) ctx.Fail("mass must be above 0, got " + DescribeJson(j));
    CheckRange(rb._mass, {0.0, kMaxMass}, ctx);
  });
  f.Field("drag", &Rigidbody::_drag, {0.0, kMaxDrag}).Field("angularDrag", &Rigidbody::_angularDrag, {0.0, kMaxDrag});
  f.Field("maxAngularVelocity", &Rigidbody::_maxAngularVelocity, {0.0, kMaxAngularVelocity});
  f.Field("isKinematic", &Rigidbody::_isKinematic).Field("useGravity", &Rigidbody::_useGravity);
  f.Field("gravityScale", &Rigidbody::_gravityScale, {-kMaxGravityScale, kMaxGravityScale});
  f.Field("continuousCollision", &Rigidbody::_continuousCollision);
}

PhysicsWorld* Rigidbody::World() const {
  // Contains rejects an id whose body has since been removed, so callers fall back to the fields.
  return _system && _body.IsValid() && _system->world().Contains(_body) ? &_system->world() : nullptr;
}

void Rigidbody::SetMass(float mass) {
  assert(mass > 0.0f && "a rigid body's mass must be positive");
  _mass = mass;
  if (PhysicsWorld* w = World()) w->SetMass(_body, mass);
}

void Rigidbody::SetDrag(float drag) {
  _drag = drag;
  if (PhysicsWorld* w = World()) w->SetDrag(_body, drag);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  _angularDrag = angularDrag;
  if (PhysicsWorld* w = World()) w->SetAngularDrag(_body, angularDrag);
}

void Rigidbody::SetMaxAngularVelocity(float maxAngularVelocity) {
  _maxAngularVelocity = maxAngularVelocity;
  if (PhysicsWorld* w = World()) w->SetMaxAngularVelocity(_body, maxAngularVelocity);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  _useGravity = useGravity;
  // No gravity is sent as a scale of 0 while _gravityScale keeps its value: 2 becomes 0 when
  // switched off and 2 again when switched on.
  if (PhysicsWorld* w = World()) w->SetGravityScale(_body, useGravity ? _gravityScale : 0.0f);
}

void Rigidbody::SetGravityScale(float scale) {
  _gravityScale = scale;
  if (PhysicsWorld* w = World()) w->SetGravityScale(_body, _useGravity ? scale : 0.0f);
}

void Rigidbody::SetKinematic(bool kinematic) {
  // Without this return, a repeated switch to kinematic with no body would erase velocities given
  // since the first one.
  if (kinematic == _isKinematic) return;
  _isKinematic = kinematic;
  if (PhysicsWorld* w = World()) {
    w->SetKinematic(_body, kinematic);
  } else if (kinematic) {
    // The world zeroes a live body's velocities itself; with no body, the kept ones are cleared
    // here to match.
    _velocity = _angularVelocity = Vec3(0.0f);
  }
}

Vec3 Rigidbody::velocity() const {
  const PhysicsWorld* w = World();
  return w ? w->LinearVelocity(_body) : _velocity;
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
  _velocity = velocity;
  if (PhysicsWorld* w = World()) w->SetLinearVelocity(_body, velocity);
}

Vec3 Rigidbody::angularVelocity() const {
  const PhysicsWorld* w = World();
  return w ? w->AngularVelocity(_body) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity) {
  _angularVelocity = velocity;
  if (PhysicsWorld* w = World()) w->SetAngularVelocity(_body, velocity);
}

void Rigidbody::AddForce(const Vec3& force) {
  if (PhysicsWorld* w = World()) {
    w->AddForce(_body, force);
  } else if (!_isKinematic) {
    // Forces gather until a body is made; a kinematic one drops them, as the world does.
    _pendingForce += force;
  }
}

void Rigidbody::SetPosition(const Vec3& position) {
  transform().SetPosition(position);
  // Told only after the transform holds the new position.
  if (_system) _system->Teleported(*this);
}

Vec3 Rigidbody::position() const { return transform().position(); }

bool Rigidbody::IsSleeping() const {
  const PhysicsWorld* w = World();
  return !w || !w->IsAwake(_body);
}

void Rigidbody::WakeUp() {
  if (PhysicsWorld* w = World()) w->WakeUp(_body);
}

void Rigidbody::OnEnable() {
  // Stays set after OnDisable, so World() must also check the body id.
  _system = &PhysicsSystem::For(scene());
  _system->ObjectChanged(object(), true);
}

void Rigidbody::OnDisable() {
  if (_system) _system->ObjectChanged(object(), true);
}

}  // namespace engine
