/*
 * Flattens the scene's interface tree into a list of elements with pixel rectangles. LayOut
 * gathers the root canvases by order, then hands each to one shared Walker, starting from RootRect
 * and CanvasScale. Walk goes depth first and adds an object before its children, so children are
 * drawn over it. PlaceChild works out a child's rectangle from its parent's, which must therefore
 * be known first.
 */
#include "engine/ui/detail/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui::detail {
namespace {

constexpr float kReferenceWidth = 720.0f;
constexpr float kReferenceHeight = 1280.0f;

// The search starts at the parent, so the object's own canvas does not count. A disabled canvas
// above does count, which keeps canvases below it from becoming roots.
bool HasCanvasAbove(const SceneObject& object) {
  for (const Transform* t = object.transform().parent(); t; t = t->parent())
    if (t->object().GetComponent<Canvas>()) return true;
  return false;
}

struct Walker {
  std::vector<Element>& out;
  int canvases = 0;

  void Walk(SceneObject& object, const PixelRect& rect, const Vec2& unitPixels, Button* button, const Canvas* canvas,
            int canvasRank, bool navigable) {
    Element e;
    e.object = &object;
    e.rect = rect;
    e.unitPixels = unitPixels;
    if (Button* own = object.GetComponent<Button>()) button = own;
    e.button = button;
    e.canvas = canvas;
    e.canvasRank = canvasRank;
    e.navigable = navigable;
    if (Image* image = object.GetComponent<Image>(); image && image->enabled()) e.image = image;
    if (Text* text = object.GetComponent<Text>(); text && text->enabled()) e.text = text;
    out.push_back(e);
    for (Transform* child : object.transform().children()) {
      SceneObject& o = child->object();
      if (!o.activeSelf()) continue;
      const Canvas* childCanvas = canvas;
      int childRank = canvasRank;
      bool childNavigable = navigable;
      if (const Canvas* nested = o.GetComponent<Canvas>()) {
        // A disabled nested canvas drops its whole subtree and uses up no rank.
        if (!nested->enabled()) continue;
        childCanvas = nested;
        childRank = ++canvases;
        childNavigable = navigable && nested->navigation();
      }
      Vec2 childUnits;
      const PixelRect childRect = PlaceChild(rect, unitPixels, o.GetComponent<RectTransform>(), o.transform(), childUnits);
      Walk(o, childRect, childUnits, button, childCanvas, childRank, childNavigable);
    }
  }
};

}  // namespace

// The smaller ratio wins so that both axes fit: a 1080 x 2400 safe area gives min(1.5, 1.875) =
// 1.5. An empty area falls back to 1, since PlaceChild divides by the unit size.
float CanvasScale(const Screen& screen) {
  const Vec2 safe = screen.safeAreaSize();
  const float scale = std::min(safe.x / kReferenceWidth, safe.y / kReferenceHeight);
  return scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

PixelRect RootRect(const Screen& screen, bool safeArea) {
  if (safeArea && screen.safeAreaSize().x > 0.0f && screen.safeAreaSize().y > 0.0f)
    return PixelRect{screen.safeAreaMin, screen.safeAreaMax};
  return PixelRect{Vec2(0.0f), screen.size};
}

PixelRect PlaceChild(const PixelRect& parent, const Vec2& parentUnitPixels, const RectTransform* rt,
                     const Transform& transform, Vec2& unitPixels) {
  if (!rt) {
    unitPixels = parentUnitPixels;
    return parent;
  }
  const Vec2 parentSize = parent.size();
  // Anchor points in pixels; anchors count from the bottom left, pixels from the top left.
  auto anchorPoint = [&](const Vec2& a) {
    return Vec2(parent.min.x + a.x * parentSize.x, parent.max.y - a.y * parentSize.y);
  };
  const Vec2 lo = anchorPoint(rt->anchorMin()), hi = anchorPoint(rt->anchorMax());
  const Vec2 spanUnits((hi.x - lo.x) / parentUnitPixels.x, (lo.y - hi.y) / parentUnitPixels.y);
  // Size adds to the anchor span: -40 across a 720-unit span leaves 680. The clamp stops a larger
  // negative size from turning the rectangle inside out.
  const Vec2 sizeUnits = glm::max(spanUnits + rt->size(), Vec2(0.0f));
  const Vec2 reference = lo + (hi - lo) * rt->pivot();
  const Vec3& position = transform.localPosition();
  const Vec2 pivotPixel = reference + Vec2(position.x * parentUnitPixels.x, -position.y * parentUnitPixels.y);
  const Vec3& scale = transform.localScale();
  // An object's own scale changes its size but not its position, so it grows around its pivot; the
  // absolute value keeps mirrored objects at a positive size.
  unitPixels = parentUnitPixels * glm::abs(Vec2(scale.x, scale.y));
  const Vec2 sizePixels = sizeUnits * unitPixels;
  PixelRect r;
  r.min.x = pivotPixel.x - rt->pivot().x * sizePixels.x;
  r.max.x = r.min.x + sizePixels.x;
  r.max.y = pivotPixel.y + rt->pivot().y * sizePixels.y;
  r.min.y = r.max.y - sizePixels.y;
  return r;
}

void LayOut(const Scene& engine, const Screen& screen, Layout& into) {
  std::vector<Canvas*>& roots = into.roots;
  roots.clear();
  const auto byOrder = [](const Canvas* a, const Canvas* b) { return a->order() < b->order(); };
  for (const auto& o : engine.objects()) {
    if (!o->activeInHierarchy()) continue;
    Canvas* canvas = o->GetComponent<Canvas>();
    if (!canvas || !canvas->enabled() || HasCanvasAbove(*o)) continue;
    // Inserted after every canvas of the same or a lower order: equal orders keep scene order, as a stable
    // sort would, without the sort's scratch buffer.
    roots.insert(std::upper_bound(roots.begin(), roots.end(), canvas, byOrder), canvas);
  }

  into.elements.clear();
  // One walker serves all roots, so ranks keep rising from one root to the next.
  Walker walker{into.elements};
  const float scale = CanvasScale(screen);
  for (Canvas* canvas : roots) {
    const int rank = ++walker.canvases;
    walker.Walk(canvas->object(), RootRect(screen, canvas->safeArea()), Vec2(scale), nullptr, canvas, rank,
                canvas->navigation());
  }
}

}  // namespace engine::ui::detail
