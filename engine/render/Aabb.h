#pragma once
// Axis-aligned bounding box, used for visibility tests against camera frustums.
#include <limits>

#include "engine/core/Math.h"

namespace engine {

struct Aabb {
  Vec3 min{std::numeric_limits<float>::max()};
  Vec3 max{-std::numeric_limits<float>::max()};

  static Aabb FromCenterExtents(const Vec3& center, const Vec3& halfExtents) {
    return {center - halfExtents, center + halfExtents};
  }
  bool operator==(const Aabb&) const = default;
  bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Extents() const { return (max - min) * 0.5f; }
  void Encapsulate(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  // The box that holds this box after an affine transform (local bounds to world bounds).
  Aabb Transformed(const Mat4& m) const;
};

}  // namespace engine
