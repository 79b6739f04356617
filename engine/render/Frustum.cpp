#include "engine/render/Frustum.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {
// The plane's normal against the box corner furthest along it; the box is outside the plane when this
// plus the plane's offset is negative.
float Reach(const Vec4& plane, const Aabb& box) {
  const Vec3 n(plane);
  const Vec3 corner(n.x >= 0.0f ? box.max.x : box.min.x, n.y >= 0.0f ? box.max.y : box.min.y,
                    n.z >= 0.0f ? box.max.z : box.min.z);
  return glm::dot(n, corner);
}
}  // namespace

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
    if (Reach(p, box) + p.w < 0.0f) return false;
  }
  return true;
}

Frustum::Side Frustum::Classify(const Aabb& box, float margin) const {
  if (box.IsEmpty()) return Side::Misses;
  if (glm::any(glm::greaterThan(glm::max(glm::abs(box.min), glm::abs(box.max)), Vec3(kSettleReach)))) return Side::Near;
  Side side = Side::Meets;
  for (const Vec4& p : _planes) {
    const double clearance = static_cast<double>(Reach(p, box)) + static_cast<double>(p.w);
    if (clearance < -static_cast<double>(margin)) return Side::Misses;
    if (clearance < static_cast<double>(margin)) side = Side::Near;
  }
  return side;
}

double Frustum::Clearance(const Aabb& box) const {
  double smallest = std::numeric_limits<double>::infinity();
  for (const Vec4& p : _planes)
    smallest = std::min(smallest, static_cast<double>(Reach(p, box)) + static_cast<double>(p.w));
  return smallest;
}

double Frustum::BoxDrift(const Aabb& from, const Aabb& to) {
  const auto beyondReach = [](const Aabb& box) {
    return glm::any(glm::greaterThan(glm::max(glm::abs(box.min), glm::abs(box.max)), Vec3(kSettleReach)));
  };
  if (from.IsEmpty() || to.IsEmpty() || beyondReach(from) || beyondReach(to))
    return std::numeric_limits<double>::infinity();
  const glm::dvec3 moved = glm::max(glm::abs(glm::dvec3(to.min) - glm::dvec3(from.min)),
                                    glm::abs(glm::dvec3(to.max) - glm::dvec3(from.max)));
  return 1.7320509 * std::max({moved.x, moved.y, moved.z});
}

float Frustum::Drift(const Frustum& other) const {
  // Reach's float dot product of a unit normal with a corner within kSettleReach is off by at most three
  // roundings of sqrt(3) x kSettleReach; once for this frustum's answer and once for the other's.
  constexpr double kRounding = 2.0 * 3.0 * 1.7320508 * kSettleReach / 16777216.0;
  double drift = 0.0;
  for (std::size_t i = 0; i < _planes.size(); ++i) {
    const glm::dvec4 change = glm::abs(glm::dvec4(_planes[i]) - glm::dvec4(other._planes[i]));
    const double moved = change.w + (change.x + change.y + change.z) * kSettleReach + kRounding;
    if (!std::isfinite(moved)) return std::numeric_limits<float>::infinity();
    drift = std::max(drift, moved);
  }
  return static_cast<float>(drift);
}

}  // namespace engine
