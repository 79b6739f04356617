#pragma once
// Base of the components the render system draws (meshes, particles, scene text, shadows). While
// enabled and active a renderable is registered with the engine's RenderSystem, if it has one; the
// system culls it against each camera, draws it, and reports its object's visibility from its bounds.
#include <cstdint>

#include "engine/render/Aabb.h"
#include "engine/render/Frustum.h"
#include "engine/render/OrthoCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/TransformWatcher.h"

namespace engine {

class Renderer;
class RenderSystem;

// What a renderable draws with, inside one camera's pass.
struct DrawContext {
  Renderer& renderer;
  RenderSystem& system;
  const OrthoCamera& camera;
};

class Renderable : public Component, private TransformWatcher {
 public:
  // Subclasses that override these must call them.
  void OnEnable() override;
  void OnDisable() override;

  // World-space bounds used for culling and visibility. False when the part is never culled (a
  // backdrop covers every view; particles wander off their emitter).
  virtual bool WorldBounds(Aabb& out) const = 0;
  // Whether this part makes its object visible (OnBecameVisible / OnBecameInvisible). Fixed for the part's life.
  virtual bool reportsVisibility() const { return true; }
  // Whether the world bounds change only when the object's world matrix or layer does, or when the part
  // says so (BoundsChanged). Such a part is tested for visibility only after a change, not at every pass.
  // Fixed for the part's life.
  virtual bool boundsFollowTransform() const { return false; }
  // Queues the part's drawing between the renderer's BeginCamera and EndCamera.
  virtual void Draw(DrawContext& context) = 0;
  // Queues the part as a shadow caster only: it is out of the camera's view, but near enough up the light
  // for its shadow to fall in it. Parts that cast no shadow leave this empty.
  virtual void DrawShadow(DrawContext& /*context*/) {}

  // True while some camera saw it at the last visibility pass.
  bool isVisible() const { return _visible; }

 protected:
  // A part whose bounds follow its transform calls this when they changed for another reason (a new mesh).
  void BoundsChanged();

 private:
  friend class RenderSystem;
  void WorldChanged() override { BoundsChanged(); }

  RenderSystem* _system = nullptr;  // while registered
  bool _awake = false;              // listed for the next visibility pass
  bool _changed = true;             // told of a change (BoundsChanged) since its last test
  bool _visible = false;
  bool _registered = false;
  // What the last visibility pass tested: a part whose bounds and layer are as they were, and whose answer
  // was settled against the reference views, is not tested again.
  bool _tested = false;
  bool _classified = false;  // _settled was worked out for these bounds against the reference views
  bool _settled = false;
  bool _testedCulled = false;
  std::uint32_t _testedLayer = 0;
  Aabb _testedBounds;
  // The answer of the last exact test (of _heldBounds) holds while the views' drift since then (the render
  // system's drift odometer read _heldFrom) plus the bounds' own drift stays below _holdDrift.
  double _holdDrift = 0.0;
  double _heldFrom = 0.0;
  Aabb _heldBounds;
};

}  // namespace engine
