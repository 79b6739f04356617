#pragma once
// A ray through the broadphase that tests boxes and spheres exactly. The library tests every convex shape
// by an iterative cast that costs thousands of instructions and stops up to a centimetre short of the
// surface; a box (slab test) and a sphere (a quadratic) have exact answers for a fraction of that. Other
// shapes, and compounds holding them, go through the library's own test. As with the library, a ray that
// starts inside a convex shape does not hit it.
#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

void CastExactRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& result);

// The exact test of one shape at a pose: NotExact when the shape's kind has no exact test here. On a hit
// closer than `fraction`, it lowers `fraction`, sets the world-space normal and answers Hit.
enum class ShapeRay { Missed, Hit, NotExact };
ShapeRay RayAgainstShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                         const btVector3& to, btScalar& fraction, btVector3& normal);

}  // namespace engine::physics_detail
