/*
 * Copies components between glm-style values and Bullet's without changing units or axes.
 */
#pragma once
// Conversions between the engine's math types and the physics library's.
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics_detail {

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
// Bullet takes w last, Quat takes it first.
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
// For a zero quaternion glm::normalize returns the identity, where Bullet would divide by its zero
// length.
inline btTransform ToBt(const Pose& pose) { return btTransform(ToBt(glm::normalize(pose.rotation)), ToBt(pose.position)); }
inline Pose FromBt(const btTransform& t) { return Pose{FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

}  // namespace engine::physics_detail
