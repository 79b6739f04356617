// A headless run of the widget gallery, driven by scripted taps.
#include <gtest/gtest.h>

#include <fstream>

#include "../../support/HeadlessRun.h"

namespace {

// Plain substring search, so a check need not match the whole log.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each tap takes a different path: covered by the fade at 0.2 s, clicked once that has gone, not
// interactable, covered by another widget, naming no object, and a second button that works.
TEST(WidgetGallery, ScriptedTapsClickShownButtonsAndSayWhyOthersDidNothing) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string taps = dir + "/taps.json";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the game starts and reads it.
  std::ofstream(taps) << R"([
    {"t": 0.2, "button": "Play"},
    {"t": 3.5, "button": "Play"},
    {"t": 3.6, "button": "Disabled"},
    {"t": 3.7, "button": "Covered"},
    {"t": 3.8, "button": "Nobody"},
    {"t": 3.9, "button": "Retry"}
  ])";
  // Four seconds leave room for the last tap at 3.9 s. The report goes to standard output, while
  // the tap messages are read from standard error.
  const auto run = testing_support::RunGame({"--headless", "--scene", "UIGallery", "--content",
                                             testing_support::FixturePath("content"), "--seconds", "4", "--taps",
                                             taps, "--report", "-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(run.err, "tap at 0.200 s on 'Play' did nothing: 'White' lies in front of it")) << run.err;
  EXPECT_TRUE(Has(run.err, "WidgetGallery: 'Play' clicked")) << run.err;
  EXPECT_TRUE(Has(run.err, "tap at 3.500 s on 'Play': clicked")) << run.err;
  EXPECT_TRUE(Has(run.err, "tap at 3.600 s on 'Disabled' did nothing: it is not interactable")) << run.err;
  EXPECT_FALSE(Has(run.err, "'Disabled' clicked")) << run.err;
  EXPECT_TRUE(Has(run.err, "on 'Covered' did nothing: 'Cover' lies in front of it")) << run.err;
  EXPECT_TRUE(Has(run.err, "on 'Nobody' did nothing: there is no object of that name")) << run.err;
  EXPECT_TRUE(Has(run.err, "WidgetGallery: 'Retry' clicked")) << run.err;
  const auto report = run.Report();
  ASSERT_FALSE(report.is_null());
  EXPECT_TRUE(report["errors"].empty()) << report["errors"];
}

}  // namespace

// The gallery drawn offscreen on three window shapes; the pictures land in the build folder to be looked at.
#include <cstdlib>
#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

namespace {

// Sizes and safe area corners are in pixels with y running down from the top, so the tall phone
// keeps 110 pixels free above and 2340 - 2290 = 50 below.
struct Shape {
  const char* name;
  engine::Vec2 size, safeMin, safeMax;
};

TEST(WidgetGallery, ScreenshotsOnThreeWindowShapesKeepTheLayoutInTheSafeArea) {
  // The final 0 keeps a video driver already set in the environment; this has to happen before the
  // graphics device is created.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const Shape shapes[] = {
      {"tall-phone", {1080, 2340}, {0, 110}, {1080, 2290}},  // notch at the top, home bar at the bottom
      {"short-phone", {750, 1334}, {0, 0}, {750, 1334}},
      {"desktop-landscape", {1280, 720}, {0, 0}, {1280, 720}},
  };
  const std::filesystem::path out = std::filesystem::path(TILTSCAPE_BUILD_DIR) / "screenshots";
  std::filesystem::create_directories(out);
  for (const Shape& shape : shapes) {
    engine::GraphicsDeviceOptions options;
    options.offscreen = true;
    options.width = static_cast<int>(shape.size.x);
    options.height = static_cast<int>(shape.size.y);
    // Keeps one pixel for each unit of window size, so the drawable matches the shape, as asserted
    // below, and layout coordinates can index the picture directly.
    options.highDpi = false;
    std::string error;
    auto device = engine::GraphicsDevice::Create(options, &error);
    // Without a GL context the whole test is skipped, not failed, and the remaining shapes are not
    // tried.
    if (!device) GTEST_SKIP() << "no GL context: " << error;
    auto renderer = engine::Renderer::Create(*device, &error);
    ASSERT_NE(renderer, nullptr) << error;
    ASSERT_EQ(device->drawableSize(), glm::ivec2(shape.size));

    // Every shape gets its own engine, so no layout or focus carries over; being declared after
    // the device and renderer, it is destroyed before them.
    engine::Engine engine;
    engine.SetAssets(std::make_unique<engine::Assets>(
        engine, std::vector<std::filesystem::path>{testing_support::FixturePath("content"),
                                                   std::string(TILTSCAPE_BUILD_DIR) + "/content"}));
    engine::Screen screen;
    screen.size = shape.size;
    screen.safeAreaMin = shape.safeMin;
    screen.safeAreaMax = shape.safeMax;
    screen.renderResolution = shape.size;
    engine.Provide<engine::Screen>(&screen);
    engine::ui::UiSystem& ui = engine::ui::UiSystem::Install(engine);
    ASSERT_TRUE(engine.LoadSceneNow("UIGallery"));
    // 240 frames are 4 s of game time, past the 3.5 s at which the scripted run above finds Play
    // no longer covered by the white.
    for (int i = 0; i < 60 * 4; ++i) engine.RunFrame(1.0f / 60.0f);
    // Only the short phone passes both tests: the tall phone has a top inset of 110 and the
    // desktop window is wider than tall.
    if (shape.safeMin.y == 0 && shape.size.y > shape.size.x)  // the short phone shows the keyboard focus
      ui.SetFocus(engine.Find("Options")->GetComponent<engine::ui::Button>());

    renderer->BeginFrame();
    renderer->BeginOverlay();
    ui.DrawOverlay(*renderer, screen);
    renderer->EndOverlay();
    renderer->EndFrame();
    // Read back only after the overlay and the frame have both been ended, so the picture holds
    // the finished drawing.
    const engine::Image frame = renderer->ReadPixels();
    const std::string path = (out / (std::string("ui-gallery-") + shape.name + ".png")).string();
    ASSERT_TRUE(engine::WritePng(path, frame, &error)) << error;
    EXPECT_TRUE(engine::LoggedErrors().empty());

    // The Play button's background is light; the strips outside the safe area hold only the faint grain.
    const auto play = ui.RectOf(*engine.Find("Play"));
    ASSERT_TRUE(play);
    ASSERT_GE(play->min.y, shape.safeMin.y);
    ASSERT_LE(play->max.y, shape.safeMax.y);
    // Samples 12 pixels in from the left edge at mid height, away from the button's centre.
    const auto p = frame.At(static_cast<int>(play->min.x + 12), static_cast<int>(play->center().y));
    EXPECT_GT(p[0], 180) << shape.name;
    if (shape.safeMin.y > 0) {
      // The middle of the top strip, (540, 55) on the tall phone; shapes without a top inset have
      // no strip to sample.
      const auto notch = frame.At(static_cast<int>(shape.size.x / 2), static_cast<int>(shape.safeMin.y / 2));
      EXPECT_LT(notch[0], 30) << shape.name << ": nothing of the gallery above the safe area";
    }
  }
}

}  // namespace
