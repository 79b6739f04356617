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

  // Where a box lies for Intersects with room to spare, so that the answer can be kept while the view
  // only slides or zooms a little: Meets when every plane passes it by at least `margin`, Misses when one
  // plane leaves it behind by more than `margin`, else Near (also a box reaching beyond kSettleReach of the
  // origin). A box that Meets (Misses) this frustum also Intersects (does not intersect) every frustum
  // whose Drift from this one is at most margin / 2.
  enum class Side { Meets, Misses, Near };
  static constexpr float kSettleReach = 10000.0f;
  Side Classify(const Aabb& box, float margin) const;
  // The smallest clearance of the box over the planes, as Classify works it out: Classify(box, m) Meets
  // exactly when m <= Clearance and Misses exactly when m < -Clearance (for a non-empty box within
  // kSettleReach). Non-negative exactly when Intersects holds.
  double Clearance(const Aabb& box) const;
  // How far the clearance of a box may change when it moves from `from` to `to`, as Drift counts a view's
  // move: sqrt(3) times the largest change of a corner coordinate (a plane's reach is a unit normal's dot
  // product with a corner); infinity when either box is empty or reaches beyond kSettleReach.
  static double BoxDrift(const Aabb& from, const Aabb& to);
  // How far `other`'s planes lie from these, as a box within kSettleReach of the origin sees them: per
  // plane the change of its offset, plus the change of its normal times that reach, plus what rounding
  // may make of both; infinity when a plane is not finite.
  float Drift(const Frustum& other) const;

  // Plane i as (normal, d) with normal pointing inwards: inside when dot(normal, p) + d >= 0.
  const std::array<Vec4, 6>& planes() const { return _planes; }
  bool operator==(const Frustum&) const = default;

 private:
  std::array<Vec4, 6> _planes{};
};

}  // namespace engine
