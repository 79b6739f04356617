#pragma once
// Lays out the interface: every active object below every enabled root canvas, in draw order, with its
// rectangle in pixels. Pure function of the scene and the screen; the UI system calls it when it draws or
// hit-tests, so layouts always follow the latest positions. The result goes into a kept Layout, so that
// laying out again (every drawn frame, every tap) reuses its room instead of allocating.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/PixelRect.h"

namespace engine {
class Scene;
class SceneObject;
class Transform;
struct Screen;
}  // namespace engine

namespace engine::ui {
class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace engine::ui::detail {

struct Element {
  SceneObject* object = nullptr;
  PixelRect rect;
  Vec2 unitPixels{1.0f};           // pixels per reference unit here (canvas scale times the local scales above)
  Image* image = nullptr;          // enabled graphics of this object
  Text* text = nullptr;
  Button* button = nullptr;        // this object's button, or the nearest one above it
  const Canvas* canvas = nullptr;  // the nearest canvas (root or nested)
  int canvasRank = 0;              // draw position of that canvas among all canvases drawn
  bool navigable = true;           // every canvas above allows keyboard focus
};

// Pixels per reference unit: the reference portrait screen (720 x 1280 units) fitted into the safe area.
float CanvasScale(const Screen& screen);
PixelRect RootRect(const Screen& screen, bool safeArea);
// The rectangle of an object with a rect transform (or null: it covers its parent) inside its parent's.
PixelRect PlaceChild(const PixelRect& parent, const Vec2& parentUnitPixels, const RectTransform* rt,
                     const Transform& transform, Vec2& unitPixels);
struct Layout {
  std::vector<Element> elements;  // in draw order
  std::vector<Canvas*> roots;     // working list: the enabled root canvases, lowest order first
};

// Replaces `into` with the layout of the scene on the screen.
void LayOut(const Scene& engine, const Screen& screen, Layout& into);

}  // namespace engine::ui::detail
