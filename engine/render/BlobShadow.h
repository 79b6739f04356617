#pragma once
// A soft dark disc on the ground under a target (the ball), fading and widening as the target rises.
// It finds the ground through the engine's GroundProbe service; without one it lies `restHeight`
// below the target. Put it on a child of the target or on its own object: it ignores its own
// transform and places itself every frame. It lies on the ground, not where its object is, so it never
// makes its object visible (OnBecameVisible); nothing but drawing reads where it lies, so a run that
// never draws leaves it unplaced.
//
// Content fields (defaults in brackets):
//   target       the object it shadows; null means the parent  [null]
//   radius       radius of the soft disc while the target rests on the ground  [1]
//   restHeight   height of the target's centre above the ground at rest (the ball's radius)  [0.5]
//   maxDistance  no shadow once the ground is farther below than this  [12]
//   opacity      darkness at its centre at rest, 0..1  [0.6]
//   lift         gap above the ground, against depth fighting  [0.02]
#include <optional>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/GroundProbe.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderable.h"

namespace engine {

class BlobShadow : public Renderable {
 public:
  BlobShadow();
  static void Describe(Fields<BlobShadow>& f);

  void SetTarget(SceneObject* target) { _target = target; }
  // Where the disc lies now, and whether it is shown at all.
  bool onGround() const { return _shown; }
  const Vec3& groundPoint() const { return _groundPoint; }
  float currentOpacity() const { return _alpha; }

  void Update() override;

  bool WorldBounds(Aabb& out) const override;
  bool reportsVisibility() const override { return false; }
  void Draw(DrawContext& context) override;

 private:
  SceneObject* Target() const;
  Mat4 Model() const;

  Ref<SceneObject> _target;
  float _radius = 1.0f;
  float _restHeight = 0.5f;
  float _maxDistance = 12.0f;
  float _opacity = 0.6f;
  float _lift = 0.02f;

  Material _material{Shading::BlobShadow, BlendMode::Alpha};
  std::shared_ptr<const MeshData> _plane = BuiltinMesh(MeshKind::Plane);
  bool _shown = false;
  Vec3 _groundPoint{0.0f};
  Vec3 _groundNormal{0.0f, 1.0f, 0.0f};
  float _alpha = 0.0f;
  float _scale = 1.0f;
  // The last ray for the ground, kept while neither the target nor the ground under it moved.
  bool _cast = false;
  const SceneObject* _castTarget = nullptr;
  Vec3 _castFrom{0.0f};
  float _castDistance = 0.0f;
  unsigned long long _castStamp = 0;
  std::optional<GroundHit> _castHit;
  // The disc's world bounds and the pose they were worked out for: the disc often lies still for many frames.
  struct Placed {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float scale = 0.0f;
    float lift = 0.0f;
    bool operator==(const Placed&) const = default;
  };
  mutable std::optional<Placed> _boundsFor;
  mutable Aabb _bounds;
};

}  // namespace engine
