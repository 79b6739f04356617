#pragma once
// View volume of a camera as six planes, built from a view-projection matrix. Needs no GL context, so
// visibility can be computed in headless runs.
#include <array>

#include "engine/core/Math.h"
#include "engine/render/Aabb.h"

namespace engine {

class Frustum {
 public:
  // Planes of the clip volume -w <= x, y, z <= w of the given matrix (GL depth range).
  static Frustum FromViewProjection(const Mat4& viewProjection);

  bool Contains(const Vec3& point) const;
  // True when the box is at least partly inside. Conservative: a box near a corner outside the
  // volume may still count as inside, never the other way round.
  bool Intersects(const Aabb& box) const;

  // Plane i as (normal, d) with normal pointing inwards: inside when dot(normal, p) + d >= 0.
  const std::array<Vec4, 6>& planes() const { return _planes; }
  bool operator==(const Frustum&) const = default;

 private:
  std::array<Vec4, 6> _planes{};
};

}  // namespace engine
