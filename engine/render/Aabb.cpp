#include "engine/render/Aabb.h"

#include <cmath>

namespace engine {

Aabb Aabb::Transformed(const Mat4& m) const {
  if (IsEmpty()) return *this;
  // Arvo's method: the transformed extents are the absolute matrix times the extents.
  const Vec3 center = Vec3(m * Vec4(Center(), 1.0f));
  const Vec3 e = Extents();
  Vec3 halfExtents(0.0f);
  for (int axis = 0; axis < 3; ++axis) {
    for (int col = 0; col < 3; ++col) halfExtents[axis] += std::abs(m[col][axis]) * e[col];
  }
  return FromCenterExtents(center, halfExtents);
}

}  // namespace engine
