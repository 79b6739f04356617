#pragma once
// A sphere collider. Content fields (besides those of Collider):
//   radius  float  0.5        times the largest axis of the object's scale, 0.001 to 10000
//   center  Vec3   [0, 0, 0]  the sphere's centre in the object's local frame
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  static void Describe(Fields<SphereCollider>& f) {
    DescribeCommon(f);
    f.Field("radius", &SphereCollider::_radius, {kMinSize, kMaxSize}).Field("center", &SphereCollider::_center);
  }

  float radius() const { return _radius; }
  const Vec3& center() const { return _center; }
  void SetRadius(float radius) { _radius = radius; Changed(); }
  void SetCenter(const Vec3& center) { _center = center; Changed(); }

  ColliderShape Shape(const Vec3& worldScale) const override;

 private:
  float _radius = 0.5f;
  Vec3 _center{0.0f};
};

}  // namespace engine
