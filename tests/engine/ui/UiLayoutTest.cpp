// Layout of canvases and rect transforms in reference units, on several screen shapes.
#include "engine/ui/detail/UiLayout.h"

#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

// Checks the pixel rectangles that UiSystem reports for objects placed in reference units. A
// screen is described by its size and safe area; the scale follows from the safe area, and
// anchors, pivot, offset, size and parent scale then place each rectangle. Units count y upwards
// while pixels count it downwards, so a positive y offset gives a smaller pixel y. The last test
// covers objects that get no rectangle at all.
Screen MakeScreen(Vec2 size, Vec2 safeMin, Vec2 safeMax) {
  Screen s;
  s.size = size;
  s.safeAreaMin = safeMin;
  s.safeAreaMax = safeMax;
  s.renderResolution = size;
  return s;
}

// The ASSERT keeps an empty optional from being dereferenced. It leaves only this helper, so the
// caller goes on to the other rectangles.
void ExpectRect(const std::optional<PixelRect>& r, Vec2 min, Vec2 max, const char* what) {
  ASSERT_TRUE(r.has_value()) << what;
  EXPECT_NEAR(r->min.x, min.x, 0.01f) << what;
  EXPECT_NEAR(r->min.y, min.y, 0.01f) << what;
  EXPECT_NEAR(r->max.x, max.x, 0.01f) << what;
  EXPECT_NEAR(r->max.y, max.y, 0.01f) << what;
}

TEST(UiLayout, ReferenceScreenFitsTheSafeAreaOfEveryShape) {
  struct Case {
    const char* name;
    Screen screen;
    float scale;
  };
  // The scale is the smaller of safe width / 720 and safe height / 1280. The notched phone has
  // 1080 / 720 = 1.5 against 2180 / 1280 = 1.70, so 1.5 holds; in landscape the height decides
  // with 720 / 1280.
  const Case cases[] = {
      {"reference phone", MakeScreen({720, 1280}, {0, 0}, {720, 1280}), 1.0f},
      {"tall phone with a notch", MakeScreen({1080, 2340}, {0, 100}, {1080, 2280}), 1.5f},
      {"short phone", MakeScreen({750, 1334}, {0, 0}, {750, 1334}), 750.0f / 720.0f},
      {"desktop landscape", MakeScreen({1280, 720}, {0, 0}, {1280, 720}), 720.0f / 1280.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(detail::CanvasScale(c.screen), c.scale) << c.name;
}

TEST(UiLayout, AnchorsPivotSizeAndScalePlaceRectangles) {
  Engine engine;
  engine.StartEmptyScene("Layout");
  Screen screen = MakeScreen({1080, 2340}, {0, 100}, {1080, 2280});  // safe area 1080 x 2180, 1.5 px per unit
  engine.Provide<Screen>(&screen);
  UiSystem& ui = UiSystem::Install(engine);
  SceneObject& canvas = ui_test::Canvas(engine, "Canvas");
  SceneObject& full = ui_test::Canvas(engine, "Full", 1, false);

  // At 1.5 pixels per unit, 200 x 100 units become 300 x 150 pixels around (540, 1190), which is x
  // 390 to 690 and y 1115 to 1265.
  SceneObject& centre = ui_test::Rect(engine, "Centre", canvas, {0, 0}, {200, 100});
  SceneObject& moved = ui_test::Rect(engine, "Moved", canvas, {100, 50}, {200, 100});
  SceneObject& topLeft = ui_test::Rect(engine, "TopLeft", canvas, {20, -20}, {100, 40}, {0, 1}, {0, 1}, {0, 1});
  // With anchors in opposite corners the size is added to the parent's: -40 units take off 60
  // pixels, 30 on each side.
  SceneObject& stretched = ui_test::Rect(engine, "Stretched", canvas, {0, 0}, {-40, -40}, {0, 0}, {1, 1});
  SceneObject& bottomBar = ui_test::Rect(engine, "BottomBar", canvas, {0, 0}, {0, 80}, {0, 0}, {1, 0}, {0.5f, 0});
  SceneObject& child = ui_test::Rect(engine, "Child", moved, {0, 0}, {50, 20}, {1, 1}, {1, 1}, {1, 1});
  SceneObject& scaled = ui_test::Rect(engine, "Scaled", canvas, {0, 0}, {100, 100});
  scaled.transform().SetLocalScale(Vec3(2.0f, 2.0f, 1.0f));
  // The parent's scale of 2 applies to offset and size alike: 10 units become 10 * 1.5 * 2 = 30
  // pixels, so the centre moves to x 570 and the width is 30.
  SceneObject& scaledChild = ui_test::Rect(engine, "ScaledChild", scaled, {10, 0}, {10, 10});
  SceneObject& cover = ui_test::Rect(engine, "Cover", full, {0, 0}, {0, 0}, {0, 0}, {1, 1});
  SceneObject& plain = engine.CreateObject("NoRect");
  plain.transform().SetParent(&moved.transform(), false);

  // The safe area's centre is (540, 1190).
  ExpectRect(ui.RectOf(centre), {390, 1115}, {690, 1265}, "centred");
  ExpectRect(ui.RectOf(moved), {540, 1040}, {840, 1190}, "moved right and up (y up in units)");
  ExpectRect(ui.RectOf(topLeft), {30, 130}, {180, 190}, "pinned to the safe area's top left");
  ExpectRect(ui.RectOf(stretched), {30, 130}, {1050, 2250}, "stretched with a 20-unit margin");
  ExpectRect(ui.RectOf(bottomBar), {0, 2160}, {1080, 2280}, "full-width bar on the safe area's bottom");
  ExpectRect(ui.RectOf(child), {765, 1040}, {840, 1070}, "child in its parent's top right corner");
  ExpectRect(ui.RectOf(scaled), {390, 1040}, {690, 1340}, "scaled twice about its pivot");
  ExpectRect(ui.RectOf(scaledChild), {555, 1175}, {585, 1205}, "child of a scaled parent: offset and size scaled");
  ExpectRect(ui.RectOf(cover), {0, 0}, {1080, 2340}, "a full-screen canvas ignores the safe area");
  ExpectRect(ui.RectOf(plain), {540, 1040}, {840, 1190}, "an object without a rect transform covers its parent");
}

TEST(UiLayout, InactiveObjectsAndDisabledCanvasesAreNotLaidOut) {
  Engine engine;
  engine.StartEmptyScene("Layout");
  UiSystem& ui = UiSystem::Install(engine);
  SceneObject& canvas = ui_test::Canvas(engine, "Canvas");
  SceneObject& panel = ui_test::Rect(engine, "Panel", canvas, {0, 0}, {100, 100});
  SceneObject& inner = ui_test::Rect(engine, "Inner", panel, {0, 0}, {10, 10});
  SceneObject& nested = ui_test::Rect(engine, "Nested", canvas, {0, 0}, {100, 100});
  auto& nestedCanvas = nested.AddComponent<Canvas>();
  SceneObject& nestedChild = ui_test::Rect(engine, "NestedChild", nested, {0, 0}, {10, 10});
  SceneObject& loose = engine.CreateObject("Loose");
  loose.AddComponent<RectTransform>();

  // Both are laid out to begin with, so the failures further down come from the one change made
  // before each.
  EXPECT_TRUE(ui.RectOf(inner));
  EXPECT_TRUE(ui.RectOf(nestedChild));
  EXPECT_FALSE(ui.RectOf(loose)) << "not under a canvas";
  panel.SetActive(false);
  EXPECT_FALSE(ui.RectOf(inner)) << "parent inactive";
  nestedCanvas.SetEnabled(false);
  EXPECT_FALSE(ui.RectOf(nestedChild)) << "nested canvas disabled";
  EXPECT_FALSE(ui.RectOf(nested)) << "a disabled canvas takes its own object out too";
}

}  // namespace
}  // namespace engine::ui
