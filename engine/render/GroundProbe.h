#pragma once
// Finds the ground under a point, for things that lie on it (the ball's blob shadow). The physics
// system provides it as an engine service (a ray cast straight down); without one, users fall back
// to a guess of their own.
#include <optional>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

struct GroundHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
};

class GroundProbe {
 public:
  virtual ~GroundProbe() = default;
  // The first solid surface straight below `from` within maxDistance, ignoring the bodies of `ignore`
  // and its children (and every trigger). Nothing when there is no ground that close.
  virtual std::optional<GroundHit> CastDown(const Vec3& from, float maxDistance, const SceneObject* ignore) const = 0;
  // For users that keep an answer of CastDown: a stamp of the ground as it is now, and whether CastDown from
  // `from` may answer otherwise than when the stamp `since` was read (also for the same `ignore`). A probe
  // that cannot tell says it may (the default).
  virtual unsigned long long groundStamp() const { return 0; }
  virtual bool GroundChangedBelow(const Vec3& /*from*/, float /*maxDistance*/, unsigned long long /*since*/) const {
    return true;
  }
};

}  // namespace engine
