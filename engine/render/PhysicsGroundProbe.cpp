/*
 * Finds the ground by casting a ray down and casting again from just below each hit on the ignored
 * object or its children; the ground-change queries go straight to the physics system.
 */
#include "engine/render/PhysicsGroundProbe.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/SceneObject.h"

namespace engine {

std::optional<GroundHit> PhysicsGroundProbe::CastDown(const Vec3& from, float maxDistance,
                                                      const SceneObject* ignore) const {
  const Vec3 down(0.0f, -1.0f, 0.0f);
  Vec3 start = from;
  float left = maxDistance;
  // A few hops at most: past the target's own collider, or a child of it.
  for (int hop = 0; hop < 4 && left > 0.0f; ++hop) {
    const auto hit = _physics.Raycast(start, down, left);
    if (!hit) return std::nullopt;
    const bool own = ignore && hit->object &&
                     (hit->object == ignore || hit->object->transform().IsChildOf(ignore->transform()));
    if (!own) return GroundHit{hit->point, hit->normal};
    // The extra 0.001 starts the next ray past this surface, and left shrinks equally: a hit at 2
    // of 10 leaves 7.999.
    const float skip = hit->distance + 1e-3f;
    start += down * skip;
    left -= skip;
  }
  return std::nullopt;
}

unsigned long long PhysicsGroundProbe::groundStamp() const { return _physics.groundStamp(); }

bool PhysicsGroundProbe::GroundChangedBelow(const Vec3& from, float maxDistance, unsigned long long since) const {
  return _physics.GroundChangedBelow(from, maxDistance, since);
}

}  // namespace engine
