/*
 * Builds the scaled box; half extents stay positive under a negative scale, while the centre
 * mirrors.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider);

ColliderShape BoxCollider::Shape(const Vec3& worldScale) const {
  return ColliderShape::Box(glm::abs(_size * worldScale) * 0.5f, _center * worldScale);
}

}  // namespace engine
