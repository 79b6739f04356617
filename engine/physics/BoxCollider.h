#pragma once
// A box collider. Content fields (besides those of Collider):
//   size    Vec3  [1, 1, 1]  full extents in the object's local axes (times its scale), each 0.001 to 10000
//   center  Vec3  [0, 0, 0]  the box's centre in the object's local frame
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  static void Describe(Fields<BoxCollider>& f) {
    DescribeCommon(f);
    f.Field("size", &BoxCollider::_size, {kMinSize, kMaxSize}).Field("center", &BoxCollider::_center);
  }

  const Vec3& size() const { return _size; }
  const Vec3& center() const { return _center; }
  void SetSize(const Vec3& size) { _size = size; Changed(); }
  void SetCenter(const Vec3& center) { _center = center; Changed(); }

  ColliderShape Shape(const Vec3& worldScale) const override;

 private:
  Vec3 _size{1.0f};
  Vec3 _center{0.0f};
};

}  // namespace engine
