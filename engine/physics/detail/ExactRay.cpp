/*
 * Casts a ray by walking the broadphase and testing the shapes of the objects whose boxes it
 * reports. CastExactRay supplies a callback whose process step filters an object, asks
 * RayAgainstShape for a closed-form answer and passes a hit on to the caller's result. The limit
 * they share is a fraction along the ray: it starts at the closest hit so far, and a surface at or
 * beyond it counts as a miss. Shapes without an exact test go to the library's own ray test, which
 * writes to the same result.
 */
#include "engine/physics/detail/ExactRay.h"

#include <cmath>
#include <utility>

namespace engine::physics_detail {
namespace {

// Slab test in the box's frame. A start inside the box is a miss.
ShapeRay RayAgainstBox(const btBoxShape& box, const btTransform& pose, const btVector3& from, const btVector3& to,
                       btScalar& fraction, btVector3& normal) {
  const btVector3 half = box.getHalfExtentsWithMargin();
  const btVector3 f = pose.invXform(from);
  // Not normalised, so the slab parameters below are fractions of the whole ray: 0 at its start, 1
  // at its end.
  const btVector3 d = pose.invXform(to) - f;
  btScalar enter = 0, leave = 1;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing by d would fail, and the ray is either outside the
    // slab for its whole length or not limited by it.
    if (d[i] == 0) {
      if (f[i] < -half[i] || f[i] > half[i]) return ShapeRay::Missed;
      continue;
    }
    // With half 1, f -3 and d 4 the slab spans 0.5 to 1. From f 3 with d -4 the two come out as 1
    // and 0.5, hence the swap.
    btScalar near = (-half[i] - f[i]) / d[i], far = (half[i] - f[i]) / d[i];
    if (near > far) std::swap(near, far);
    // The face hit belongs to the slab entered last, so the axis follows the largest entry.
    if (near > enter) enter = near, axis = i;
    if (far < leave) leave = far;
    if (enter > leave) return ShapeRay::Missed;
  }
  if (axis < 0 || enter >= fraction) return ShapeRay::Missed;  // started inside, or farther than a hit found
  btVector3 local(0, 0, 0);
  // The normal faces against the ray: moving up an axis, it enters through the lower face.
  local[axis] = d[axis] > 0 ? -1 : 1;
  fraction = enter;
  normal = pose.getBasis() * local;
  return ShapeRay::Hit;
}

// The nearer root of |from + t (to - from) - centre| = r. A start inside the sphere is a miss.
ShapeRay RayAgainstSphere(const btSphereShape& sphere, const btTransform& pose, const btVector3& from,
                          const btVector3& to, btScalar& fraction, btVector3& normal) {
  const btVector3 d = to - from;
  const btVector3 m = from - pose.getOrigin();
  const btScalar r = sphere.getRadius();
  const btScalar c = m.length2() - r * r;
  if (c <= 0) return ShapeRay::Missed;
  const btScalar a = d.length2();
  const btScalar b = m.dot(d);
  // b is half the usual linear term, so the factors 4 and 2 drop out. A start 5 from the centre, r
  // 1 and a ray of length 10 aimed at it give c 24, a 100, b -50, disc 100 and t 0.4.
  const btScalar disc = b * b - a * c;
  // A ray of zero length has b 0 and leaves here, before the division by a.
  if (b >= 0 || disc < 0) return ShapeRay::Missed;  // heading away, or passing by
  const btScalar t = (-b - std::sqrt(disc)) / a;
  if (t < 0 || t > 1 || t >= fraction) return ShapeRay::Missed;
  fraction = t;
  normal = (m + d * t).normalized();
  return ShapeRay::Hit;
}

struct ExactRayCallback final : btBroadphaseRayCallback {
  btVector3 from, to;
  btCollisionWorld::RayResultCallback& result;

  ExactRayCallback(const btVector3& rayFrom, const btVector3& rayTo, btCollisionWorld::RayResultCallback& cb)
      : from(rayFrom), to(rayTo), result(cb) {
    // The same set-up as the library's own ray, so the broadphase visits the same boxes in the same order.
    btVector3 direction = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = direction[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0;
    }
    // The direction has unit length, so this is the ray's length in world units, not a fraction.
    m_lambda_max = direction.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result.m_closestHitFraction == btScalar(0.f)) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(object->getBroadphaseHandle())) return true;
    // Starting from the closest hit makes the exact tests refuse what lies behind it.
    btScalar fraction = result.m_closestHitFraction;
    btVector3 normal;
    switch (RayAgainstShape(*object->getCollisionShape(), object->getWorldTransform(), from, to, fraction, normal)) {
      case ShapeRay::Hit: {
        btCollisionWorld::LocalRayResult hit(object, nullptr, normal, fraction);
        // true tells the result that the normal is already in world space.
        result.addSingleResult(hit, true);
        break;
      }
      case ShapeRay::Missed:
        break;
      case ShapeRay::NotExact:
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), object,
                                        object->getCollisionShape(), object->getWorldTransform(), result);
        break;
    }
    return true;
  }
};

}  // namespace

ShapeRay RayAgainstShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                         const btVector3& to, btScalar& fraction, btVector3& normal) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      return RayAgainstBox(static_cast<const btBoxShape&>(shape), pose, from, to, fraction, normal);
    case SPHERE_SHAPE_PROXYTYPE:
      return RayAgainstSphere(static_cast<const btSphereShape&>(shape), pose, from, to, fraction, normal);
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      // Exact only when every child is; otherwise the library tests the whole compound.
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        // A nested compound counts as not exact too. Checking before any test leaves fraction and
        // normal untouched on this answer.
        const int type = compound.getChildShape(i)->getShapeType();
        if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return ShapeRay::NotExact;
      }
      ShapeRay outcome = ShapeRay::Missed;
      for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        // The children share one fraction, so the nearest wins in any order: hits at 0.6 then 0.4
        // end at 0.4, and at 0.4 then 0.6 the second is refused.
        if (RayAgainstShape(*compound.getChildShape(i), pose * compound.getChildTransform(i), from, to, fraction,
                            normal) == ShapeRay::Hit) {
          outcome = ShapeRay::Hit;
        }
      }
      return outcome;
    }
    default:
      return ShapeRay::NotExact;
  }
}

void CastExactRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& result) {
  ExactRayCallback callback(from, to, result);
  world.getBroadphase()->rayTest(from, to, callback);
}

}  // namespace engine::physics_detail
