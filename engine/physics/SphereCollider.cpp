/*
 * Builds a collision sphere from the object's scale.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER_COMPONENT(SphereCollider);

ColliderShape SphereCollider::Shape(const Vec3& worldScale) const {
  // Scale (1, -3, 2) gives 3, so mirroring cannot make the radius negative.
  const float scale = std::max({std::fabs(worldScale.x), std::fabs(worldScale.y), std::fabs(worldScale.z)});
  return ColliderShape::Sphere(_radius * scale, _center * worldScale);
}

}  // namespace engine
