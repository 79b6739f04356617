#include "engine/platform/WebDriver.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/core/Log.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/DeviceMotion.h"
#include "engine/platform/DesktopDriver.h"
#include "engine/platform/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/TapScript.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// A page that comes back from the background asks for one long frame; the game gets at most this.
constexpr float kLongestFrameSeconds = 0.1f;

// The latest device-motion reading, held until the next as a sensor's is; the display's simulated pose
// until the first arrives (a browser without motion never sends one).
class BrowserAccelerometer final : public Accelerometer {
 public:
  explicit BrowserAccelerometer(const DesktopTilt& fallback) : _fallback(fallback) {}

  void SetReading(const Vec3& g) {
    if (!_reading) LogInfo("input: device motion steers");
    _reading = g;
  }
  Vec3 acceleration() const override { return _reading ? *_reading : _fallback.acceleration(); }

 private:
  const DesktopTilt& _fallback;
  std::optional<Vec3> _reading;
};

struct Browser {
  Engine& engine;
  DesktopDriver& display;
  WebOptions options;
  BrowserAccelerometer motion;
  bool ios = false;
  double lastFrameMs = 0.0;
};

Browser* g_browser = nullptr;  // the page runs one game; its hooks and callbacks reach it here

EM_BOOL OnMotion(int, const EmscriptenDeviceMotionEvent* e, void* data) {
  auto& browser = *static_cast<Browser*>(data);
  const int angle = EM_ASM_INT({ return (screen.orientation && screen.orientation.angle) || window.orientation || 0; });
  // emscripten leaves a field the browser did not send as NaN.
  if (const std::optional<Vec3> g = FromDeviceMotion(e->accelerationIncludingGravityX, e->accelerationIncludingGravityY,
                                                     e->accelerationIncludingGravityZ, browser.ios, angle))
    browser.motion.SetReading(*g);
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  auto& browser = *static_cast<Browser*>(data);
  if (!e->hidden || browser.options.pauseButton.empty()) return EM_FALSE;
  SceneObject* object = ui::FindTapTarget(browser.engine, browser.options.pauseButton, false);
  ui::Button* button = object ? object->GetComponent<ui::Button>() : nullptr;
  ui::UiSystem* ui = browser.engine.system<ui::UiSystem>();
  if (button && ui && ui->TapButton(*button)) LogInfo("page hidden: the game pauses");
  return EM_FALSE;
}

void Frame(void* data) {
  auto& browser = *static_cast<Browser*>(data);
  const double now = emscripten_get_now();
  const float dt = std::clamp(static_cast<float>((now - browser.lastFrameMs) / 1000.0), 0.0f, kLongestFrameSeconds);
  browser.lastFrameMs = now;
  // The page keeps the CSS safe-area insets (top, right, bottom, left) in Module.safeArea.
  const auto inset = [](int side) { return static_cast<float>(EM_ASM_DOUBLE({ return Module.safeArea[$0]; }, side)); };
  browser.display.SetSafeAreaInsets(Vec2(inset(3), inset(0)), Vec2(inset(1), inset(2)));
  if (!browser.display.Frame(dt)) {
    emscripten_cancel_main_loop();
    LogInfo("the game has ended");
  }
}

}  // namespace

void RunInBrowser(Engine& engine, DesktopDriver& display, WebOptions options) {
  static Browser browser{engine, display, std::move(options), BrowserAccelerometer(display.tilt())};
  g_browser = &browser;
  browser.ios = EM_ASM_INT({
    return /iPad|iPhone|iPod/.test(navigator.userAgent) || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
  });
  if (browser.options.steer) {
    engine.Provide<Accelerometer>(&browser.motion);
    emscripten_set_devicemotion_callback(&browser, EM_FALSE, OnMotion);
  }
  emscripten_set_visibilitychange_callback(&browser, EM_FALSE, OnVisibility);
  browser.lastFrameMs = emscripten_get_now();
  EM_ASM({ Module.framesRun = true; });  // the page tells a running game from one that could not start
  // Every animation frame of the page; the call unwinds main and never comes back.
  emscripten_set_main_loop_arg(Frame, &browser, 0, EM_TRUE);
}

}  // namespace engine

// The page's test hooks (window.tiltscape in browser/shell.html). Text results stay valid until the next call.
extern "C" {

EMSCRIPTEN_KEEPALIVE long tiltscape_frames_shown() { return engine::g_browser ? engine::g_browser->display.framesShown() : 0; }

EMSCRIPTEN_KEEPALIVE const char* tiltscape_report() {
  static std::string text;
  text = engine::g_browser && engine::g_browser->options.report ? engine::g_browser->options.report() : "null";
  return text.c_str();
}

// The rectangle of the named button in the canvas's CSS pixels as JSON {x,y,w,h}, or null when no such
// button is shown.
EMSCRIPTEN_KEEPALIVE const char* tiltscape_button(const char* name) {
  static std::string text;
  text = "null";
  if (!engine::g_browser) return text.c_str();
  engine::Engine& engine = engine::g_browser->engine;
  engine::SceneObject* object = engine::ui::FindTapTarget(engine, name, false);
  if (!object || !object->GetComponent<engine::ui::Button>()) return text.c_str();
  const engine::ui::UiSystem* ui = engine.system<engine::ui::UiSystem>();
  const std::optional<engine::ui::PixelRect> rect = ui ? ui->RectOf(*object) : std::nullopt;
  if (!rect) return text.c_str();
  const float scale = ui->screen().dpiScale > 0.0f ? ui->screen().dpiScale : 1.0f;
  char json[128];
  std::snprintf(json, sizeof json, "{\"x\":%.2f,\"y\":%.2f,\"w\":%.2f,\"h\":%.2f}", rect->min.x / scale,
                rect->min.y / scale, rect->size().x / scale, rect->size().y / scale);
  text = json;
  return text.c_str();
}

}  // extern "C"
