#include "app/Display.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DesktopDriver.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/PhysicsGroundProbe.h"
#include "engine/render/RenderSystem.h"

namespace app {

void InstallRendering(engine::Engine& engine) {
  static engine::Screen headlessScreen;  // the driver provides the real one when a display opens
  engine.Provide<engine::Screen>(&headlessScreen);
  engine.AddSystem(std::make_unique<engine::RenderSystem>());
  // Shadows find the ground through physics.
  if (engine::PhysicsSystem* physics = engine.system<engine::PhysicsSystem>()) {
    static engine::PhysicsGroundProbe ground(*physics);
    engine.Provide<engine::GroundProbe>(&ground);
  }
}

bool NeedsDisplay(const Options& options) {
  if (!options.mapPath.empty()) return false;  // the map opens its own offscreen context
  return !options.headless || !options.screenshotPath.empty();
}

std::unique_ptr<engine::DesktopDriver> OpenDisplay(engine::Engine& engine, const Options& options, std::string& error) {
  engine::DesktopOptions desktop;
  desktop.screenshotPath = options.screenshotPath;
  desktop.screenshotAt = options.screenshotAt;
  desktop.fps = options.fps;
  // The simulated pose steers, unless a tilt timeline does.
  desktop.driveAccelerometer = !options.headless && options.tiltPath.empty() && !options.autopilot;
  if (options.headless) {
    // A headless screenshot: the phone-sized frame, fixed frame time, no window.
    desktop.fixedFrameTime = true;
    desktop.display.offscreen = true;
    desktop.display.width = 720;
    desktop.display.height = 1280;
    desktop.display.highDpi = false;
  }
  if (options.windowWidth > 0) {
    desktop.display.width = options.windowWidth;
    desktop.display.height = options.windowHeight;
  }
  auto driver = std::make_unique<engine::DesktopDriver>(engine);
  if (!driver->Open(desktop, &error)) return nullptr;
  return driver;
}

bool RunDisplay(engine::DesktopDriver& driver) { return driver.Run(); }

}  // namespace app
