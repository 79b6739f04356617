#pragma once
// Runs the engine in a window (or an offscreen context for screenshots): polls SDL's events into the
// InputState, keeps the Screen current, tilts the simulated device pose, runs a frame with the real
// frame time (or a fixed one), presents it, and saves a screenshot at a given game time.
//
// It provides the services InputState, Screen, DesktopTilt, (unless told not to) Accelerometer and
// (a window's) Display to the engine while it lives, and gives back the ones they replaced when it goes.
// The loop is split so that a browser build can call Frame from the page's animation frame.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/input/DesktopTilt.h"
#include "engine/input/FixedAccelerometer.h"
#include "engine/input/InputState.h"
#include "engine/platform/Display.h"
#include "engine/platform/FramePacer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Screen.h"

namespace engine {

class Engine;
class RenderSystem;

struct DesktopOptions {
  GraphicsDeviceOptions display;  // window size, offscreen, vsync...
  // Frames of exactly 1/fps seconds, as fast as the machine allows (headless screenshots).
  bool fixedFrameTime = false;
  int fps = 60;
  // The length of each frame (a recorded attempt); none ends the run. Frames are then paced in real time by
  // these lengths (as fast as the machine allows with fixedFrameTime).
  std::function<std::optional<float>()> frameTimes;
  // The simulated pose becomes the engine's Accelerometer (off when a scripted timeline steers).
  bool driveAccelerometer = true;
  DesktopTiltTuning tilt;
  // The window is the engine's Display, which the game may switch to the whole screen (never in a
  // screenshot run: its frame has the size asked for). Off in a page, where the browser owns fullscreen.
  bool providesDisplay = true;
  // Saves the frame at this game time as PNG and ends the run (empty: no screenshot).
  std::string screenshotPath;
  double screenshotAt = 0.0;
  // Game controllers are opened once the first frame is shown, and followed as they come and go.
  bool controllers = true;
  // Controller mappings added to SDL's own when the controllers open, if the file is there (SDL's
  // gamecontrollerdb.txt format); the file SDL_GAMECONTROLLERCONFIG_FILE names is added after it.
  std::filesystem::path controllerMappings;
};

class DesktopDriver : public Display {
 public:
  // The engine must have a RenderSystem.
  explicit DesktopDriver(Engine& engine);
  ~DesktopDriver() override;
  DesktopDriver(const DesktopDriver&) = delete;
  DesktopDriver& operator=(const DesktopDriver&) = delete;

  // Opens the display. False with *error set when there is none: no window can be shown (no display
  // server and no screenshot asked for), or no GL context could be made.
  bool Open(const DesktopOptions& options, std::string* error);
  // One frame: events, tilt, the engine's frame, the screenshot, present. False once the run is over
  // (window closed, screenshot saved, or the screenshot could not be written).
  bool Frame(float unscaledDeltaTime);
  // Frames until the run is over, timed by the clock (or fixed). False if the screenshot failed.
  // Never presents faster than the display refreshes: where the swap does not wait for the display the
  // frame clock paces, and each frame waits for the previous one's drawing. A minimised or hidden window
  // draws nothing; its frames keep running (events, game time) at the display's rate.
  bool Run();

  // The parts of the window that notches and rounded corners cover, in window units from each edge
  // (the Screen's safe area leaves them out).
  void SetSafeAreaInsets(const Vec2& topLeft, const Vec2& bottomRight);

  bool screenshotFailed() const { return _screenshotFailed; }
  long framesShown() const { return _framesShown; }
  InputState& input() { return _input; }
  Screen& screen() { return _screen; }
  DesktopTilt& tilt() { return _tilt; }

  // Display
  bool fullscreen() const override;
  void SetFullscreen(bool on) override;

 private:
  struct Sdl;
  void PollEvents();
  void UpdateScreen();
  // Opens the game-controller subsystem with the extra mappings, and the controllers already plugged in
  // (windows only).
  void StartControllers();
  bool WindowShowsNothing() const;
  void Present();

  Engine& _engine;
  RenderSystem& _render;
  DesktopOptions _options;
  std::unique_ptr<Sdl> _sdl;
  InputState _input;
  Screen _screen;
  DesktopTilt _tilt;
  FixedAccelerometer _sensor;  // the tilt's reading, as the game reads the accelerometer
  Vec2 _insetTopLeft{0.0f}, _insetBottomRight{0.0f};
  // The services this driver replaced, given back when it goes.
  InputState* _previousInput = nullptr;
  Screen* _previousScreen = nullptr;
  DesktopTilt* _previousTilt = nullptr;
  Accelerometer* _previousSensor = nullptr;
  Display* _previousDisplay = nullptr;
  bool _providesDisplay = false;
  bool _open = false;
  bool _quit = false;
  bool _screenshotFailed = false;
  std::optional<FramePacer> _pacer;  // set by Run: the frames are paced
  long _framesShown = 0;
};

}  // namespace engine
