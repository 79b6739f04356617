#pragma once
// Where an interface object sits inside its parent's rectangle, in reference units (y up).
//
// The anchors pick points of the parent's rectangle (0,0 its bottom left, 1,1 its top right). With both anchors
// equal the object has its own `size`; with anchors apart on an axis it stretches between them, and `size` is
// added to that span (0 fills it exactly, -40 leaves 20 on each side). The object's `pivot` (0..1 of its own
// rectangle) is placed at the point between the anchors that the pivot selects, moved by the object's local
// position (x, y of the transform; z is ignored). The transform's local scale (x, y) scales the rectangle and
// everything below it about the pivot.
//
// Content fields: anchorMin [x, y] (0.5, 0.5), anchorMax [x, y] (0.5, 0.5), pivot [x, y] (0.5, 0.5),
// size [w, h] (100, 100).
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine::ui {

class RectTransform : public Component {
 public:
  static void Describe(Fields<RectTransform>& f);

  const Vec2& anchorMin() const { return _anchorMin; }
  const Vec2& anchorMax() const { return _anchorMax; }
  const Vec2& pivot() const { return _pivot; }
  const Vec2& size() const { return _size; }
  void SetAnchors(const Vec2& min, const Vec2& max) { _anchorMin = min; _anchorMax = max; }
  void SetPivot(const Vec2& pivot) { _pivot = pivot; }
  void SetSize(const Vec2& size) { _size = size; }
  // Both anchors at 0,0 and 1,1 with no size: the object covers its parent.
  void Stretch() { SetAnchors(Vec2(0.0f), Vec2(1.0f)); _size = Vec2(0.0f); }

  // The transform's local position, the offset of the pivot from its anchor point.
  Vec3 localPosition() const;
  void SetLocalPosition(const Vec3& position);

 private:
  Vec2 _anchorMin{0.5f, 0.5f};
  Vec2 _anchorMax{0.5f, 0.5f};
  Vec2 _pivot{0.5f, 0.5f};
  Vec2 _size{100.0f, 100.0f};
};

}  // namespace engine::ui
