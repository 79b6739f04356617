#include "engine/render/Frustum.h"

namespace engine {

Frustum Frustum::FromViewProjection(const Mat4& vp) {
  // Gribb and Hartmann: each plane is the last row plus or minus one of the other rows.
  const Vec4 row0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]);
  const Vec4 row1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
  const Vec4 row2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]);
  const Vec4 row3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
  Frustum f;
  f._planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (Vec4& p : f._planes) {
    const float len = glm::length(Vec3(p));
    if (len > 0.0f) p /= len;
  }
  return f;
}

bool Frustum::Contains(const Vec3& point) const {
  for (const Vec4& p : _planes) {
    if (glm::dot(Vec3(p), point) + p.w < 0.0f) return false;
  }
  return true;
}

bool Frustum::Intersects(const Aabb& box) const {
  if (box.IsEmpty()) return false;
  for (const Vec4& p : _planes) {
    // The box corner furthest along the plane normal decides.
    const Vec3 n(p);
    const Vec3 corner(n.x >= 0.0f ? box.max.x : box.min.x, n.y >= 0.0f ? box.max.y : box.min.y,
                      n.z >= 0.0f ? box.max.z : box.min.z);
    if (glm::dot(n, corner) + p.w < 0.0f) return false;
  }
  return true;
}

}  // namespace engine
