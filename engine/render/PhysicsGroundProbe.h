#pragma once
// The ground probe of the physics system: a ray straight down that passes through the target's own
// colliders (and triggers) to the first solid surface below.
#include "engine/render/GroundProbe.h"

namespace engine {

class PhysicsSystem;

class PhysicsGroundProbe final : public GroundProbe {
 public:
  explicit PhysicsGroundProbe(PhysicsSystem& physics) : _physics(physics) {}
  std::optional<GroundHit> CastDown(const Vec3& from, float maxDistance, const SceneObject* ignore) const override;
  unsigned long long groundStamp() const override;
  bool GroundChangedBelow(const Vec3& from, float maxDistance, unsigned long long since) const override;

 private:
  PhysicsSystem& _physics;
};

}  // namespace engine
