#include "app/Display.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/DesktopDriver.h"
#include "engine/platform/Engine.h"
#include "engine/storage/Settings.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebDriver.h"
#endif

namespace app {

bool NeedsDisplay(const Options& options) {
  if (!options.mapPath.empty()) return false;  // the map opens its own offscreen context
  return !options.headless || !options.screenshotPath.empty();
}

namespace {
// The stored antialiasing choice (the values of engine::Antialiasing).
constexpr const char* ANTIALIAS_SETTING = "tiltscape_antialias";

// The command line's choice, else the stored one (a stored value that is none of them is reported and
// ignored), else auto.
engine::Antialiasing StoredOrChosenAntialiasing(const Options& options, const engine::Settings* stored) {
  std::optional<int> value;
  if (stored && stored->Has(ANTIALIAS_SETTING)) value = stored->Get(ANTIALIAS_SETTING);
  bool damaged = false;
  const engine::Antialiasing mode = engine::ChooseAntialiasing(options.antialiasing, value, &damaged);
  if (damaged) {
    const std::string file = stored->FilePath().empty() ? engine::Settings::FILE_NAME : stored->FilePath().string();
    engine::LogWarning(file + ": \"" + ANTIALIAS_SETTING + "\" is " + std::to_string(*value) +
                       ", not 0 (auto), 1 (off), 2 (msaa2) or 4 (msaa4); using auto");
  }
  return mode;
}

// llvmpipe starts a rasteriser thread per core. At a phone-sized frame more than three of them cost more
// CPU in hand-offs than they save (about a fifth of a level's CPU a frame at 720x1280 on 15 cores), and
// three still draw a frame well within its 16.7 ms. Other drivers ignore the variable; a value already set
// wins.
constexpr unsigned kSoftwareRasteriserThreads = 3;

void LimitSoftwareRasteriserThreads() {
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kSoftwareRasteriserThreads);
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}
}  // namespace

std::unique_ptr<engine::DesktopDriver> OpenDisplay(engine::Engine& engine, const Options& options,
                                                   const std::filesystem::path& dataDir, std::string& error,
                                                   std::function<std::optional<float>()> frameTimes) {
  engine::DesktopOptions desktop;
  if (!dataDir.empty()) desktop.controllerMappings = dataDir / "gamecontrollerdb.txt";
  desktop.frameTimes = std::move(frameTimes);
  desktop.screenshotPath = options.screenshotPath;
  desktop.screenshotAt = options.screenshotAt;
  desktop.fps = options.fps;
  desktop.display.antialiasing = StoredOrChosenAntialiasing(options, engine.service<engine::Settings>());
  // The simulated pose steers, unless a tilt timeline does.
  desktop.driveAccelerometer = !options.headless && options.tiltPath.empty() && !options.autopilot;
#ifdef __EMSCRIPTEN__
  // A page's canvas keeps the context it was first given, so auto cannot look at the renderer and then
  // start again with samples; the canvas is drawn at the device's pixel ratio, which keeps edges fine.
  if (desktop.display.antialiasing == engine::Antialiasing::Auto) desktop.display.antialiasing = engine::Antialiasing::Off;
  // The browser driver steers with device motion, and with a finger's drag where there is none.
  desktop.driveAccelerometer = false;
  desktop.tilt.touchDrags = true;
  // The page's own fullscreen asks for a gesture of the player's: the game does not switch it.
  desktop.providesDisplay = false;
#endif
  if (options.headless) {
    // A headless screenshot: the phone-sized frame, fixed frame time, no window.
    desktop.fixedFrameTime = true;
    desktop.display.offscreen = true;
    desktop.display.width = 720;
    desktop.display.height = 1280;
    desktop.display.highDpi = false;
    desktop.controllers = false;
  }
  if (options.windowWidth > 0) {
    desktop.display.width = options.windowWidth;
    desktop.display.height = options.windowHeight;
  }
  LimitSoftwareRasteriserThreads();
  auto driver = std::make_unique<engine::DesktopDriver>(engine);
  if (!driver->Open(desktop, &error)) return nullptr;
  return driver;
}

bool RunDisplay(engine::DesktopDriver& driver) { return driver.Run(); }

#ifdef __EMSCRIPTEN__
void RunInPage(engine::Engine& engine, engine::DesktopDriver& driver, const Options& options,
               std::function<std::string()> report) {
  engine::WebOptions web;
  web.steer = options.tiltPath.empty() && !options.autopilot;
  web.pauseButton = "BtnPause";  // the level HUD's
  web.report = std::move(report);
  engine::RunInBrowser(engine, driver, std::move(web));
}
#endif

}  // namespace app
