#include "engine/platform/DesktopDriver.h"

#include <SDL.h>

#include <cassert>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/ControllerMappings.h"
#include "engine/platform/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// F11, or Alt+Enter, switches between the window and the whole screen (and is no key of the game's).
bool IsFullscreenToggle(const SDL_Keysym& key) {
  const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  return key.scancode == SDL_SCANCODE_F11 || (enter && (key.mod & KMOD_ALT) != 0);
}

std::optional<PadButton> PadButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DPadRight;
    default: return std::nullopt;
  }
}

constexpr int kTakeSteeringAxis = 24000;  // of SDL's 32767, about three quarters

bool ShowsNothing(const std::string& videoDriver) { return videoDriver == "offscreen" || videoDriver == "dummy"; }

// The refresh rate of the display the window is on; 0 when SDL does not know it.
double RefreshRateOf(void* window) {
  const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window));
  SDL_DisplayMode mode{};
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  if (SDL_GetDesktopDisplayMode(display >= 0 ? display : 0, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 0.0;
}

double SecondsOf(Uint64 ticks) {
  return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

struct DesktopDriver::Sdl {
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
  };

  bool events = false;
  bool controllers = false;
  // Every controller plugged in works the menus; the steering one also tilts (its stick and motion sensor).
  // The steering one is the last to press a button or push its stick well over, or the first one plugged in.
  std::vector<Pad> pads;
  SDL_JoystickID steering = -1;
  std::optional<Vec3> accel;  // latest reading of the steering controller, m/s^2
  Vec2 stick{0.0f};           // the steering controller's left stick, SDL's axes
  std::vector<SDL_FingerID> fingers;  // slot + 1 is the pointer id

  int FingerSlot(SDL_FingerID id, bool create) {
    for (std::size_t i = 0; i < fingers.size(); ++i)
      if (fingers[i] == id) return static_cast<int>(i);
    if (!create) return -1;
    for (std::size_t i = 0; i < fingers.size(); ++i) {
      if (fingers[i] == -1) {
        fingers[i] = id;
        return static_cast<int>(i);
      }
    }
    fingers.push_back(id);
    return static_cast<int>(fingers.size() - 1);
  }

  SDL_GameController* Find(SDL_JoystickID id) const {
    for (const Pad& pad : pads)
      if (pad.id == id) return pad.controller;
    return nullptr;
  }

  // SDL announces the controllers present at start-up as added too: one already open is left as it is.
  void OpenController(int index) {
    if (Find(SDL_JoystickGetDeviceInstanceID(index))) return;
    SDL_GameController* c = SDL_GameControllerOpen(index);
    if (!c) {
      LogWarning(std::string("input: cannot open the game controller: ") + SDL_GetError());
      return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    pads.push_back({c, id});
    const bool hasAccel = SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) &&
                          SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    const char* name = SDL_GameControllerName(c);
    LogInfo(std::string("input: game controller ") + (name ? name : "(unnamed)") +
            (hasAccel ? ", tilting it tilts the ball" : ", left stick tilts"));
    if (steering < 0) Steer(id);
  }

  // The steering controller's state starts from what it holds now.
  void Steer(SDL_JoystickID id) {
    if (id == steering) return;
    steering = id;
    accel.reset();
    stick = Vec2(0.0f);
    if (SDL_GameController* c = Find(id)) {
      stick = Vec2(static_cast<float>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)),
                   static_cast<float>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY))) / 32767.0f;
    }
  }

  // True when the controller that went was the steering one; the first one left, if any, steers then.
  bool CloseController(SDL_JoystickID id) {
    for (auto it = pads.begin(); it != pads.end(); ++it) {
      if (it->id != id) continue;
      SDL_GameControllerClose(it->controller);
      pads.erase(it);
      LogInfo("input: game controller removed");
      if (id != steering) return false;
      steering = -1;
      accel.reset();
      stick = Vec2(0.0f);
      if (!pads.empty()) Steer(pads.front().id);
      return true;
    }
    return false;
  }

  void CloseAll() {
    for (const Pad& pad : pads) SDL_GameControllerClose(pad.controller);
    pads.clear();
  }
};

DesktopDriver::DesktopDriver(Engine& engine)
    : _engine(engine), _render(*engine.system<RenderSystem>()), _sdl(std::make_unique<Sdl>()) {
  assert(engine.system<RenderSystem>() && "the desktop driver draws through the engine's RenderSystem");
}

DesktopDriver::~DesktopDriver() {
  if (_open) {
    _engine.Provide<InputState>(_previousInput);
    _engine.Provide<Screen>(_previousScreen);
    _engine.Provide<DesktopTilt>(_previousTilt);
    if (_options.driveAccelerometer) _engine.Provide<Accelerometer>(_previousSensor);
    if (_providesDisplay) _engine.Provide<Display>(_previousDisplay);
  }
  _sdl->CloseAll();
  if (_sdl->controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (_sdl->events) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool DesktopDriver::Open(const DesktopOptions& options, std::string* error) {
  _options = options;
  _tilt = DesktopTilt(options.tilt);
  const bool screenshot = !options.screenshotPath.empty();
  // Touches arrive as touches; SDL's mouse events made up from them would tap twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The game reads keys, never text, so X's table of compose sequences goes unused; parsing it when SDL
  // opens its input method took about 10 ms of the launch. A table the player chose stays.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
  const char* const advice =
      ". Run with --headless to play without a window, or add --screenshot FILE --at T to render a frame offscreen.";
  std::string reason;
  if (!_render.OpenDisplay(options.display, &reason)) {
    // A screenshot needs no screen: try again without one (EGL, no display server).
    std::string second;
    GraphicsDeviceOptions offscreen = options.display;
    offscreen.offscreen = true;
    if (!screenshot || options.display.offscreen || !_render.OpenDisplay(offscreen, &second)) {
      if (error) {
        *error = options.display.offscreen || screenshot ? "cannot render offscreen: " + reason
                                                         : "no display is available (" + reason + ")" + advice;
        if (!second.empty()) *error += "; offscreen: " + second;
      }
      return false;
    }
  }
  const std::string driver = _render.device()->videoDriver();
  if (!options.display.offscreen && !screenshot && ShowsNothing(driver)) {
    _render.CloseDisplay();
    if (error) *error = "no display is available (SDL's video driver '" + driver + "' shows no window)" + advice;
    return false;
  }

  _sdl->events = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  if (!_sdl->events) LogWarning(std::string("input: SDL events unavailable: ") + SDL_GetError());

  UpdateScreen();
  _previousInput = _engine.service<InputState>();
  _previousScreen = _engine.service<Screen>();
  _previousTilt = _engine.service<DesktopTilt>();
  _engine.Provide<InputState>(&_input);
  _engine.Provide<Screen>(&_screen);
  _engine.Provide<DesktopTilt>(&_tilt);
  if (options.driveAccelerometer) {
    _previousSensor = _engine.service<Accelerometer>();
    _engine.Provide<Accelerometer>(&_sensor);
  }
  _providesDisplay = options.providesDisplay && !screenshot;
  if (_providesDisplay) {
    _previousDisplay = _engine.service<Display>();
    _engine.Provide<Display>(this);
  }
  _render.SetDrawingEnabled(!options.fixedFrameTime);
  _open = true;
  return true;
}

void DesktopDriver::StartControllers() {
  if (!_options.controllers || _sdl->controllers) return;
  // SDL would read the file its variable names by itself, quietly skipping what it cannot parse: the
  // driver reads it instead, after the data folder's, so that a broken file is reported.
  const char* named = SDL_getenv("SDL_GAMECONTROLLERCONFIG_FILE");
  const std::filesystem::path userFile = named ? named : "";
  SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
  _sdl->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!_sdl->controllers) {
    LogInfo(std::string("input: no game controller support: ") + SDL_GetError());
    return;
  }
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  if (!_options.controllerMappings.empty() && std::filesystem::exists(_options.controllerMappings, ec))
    files.push_back(_options.controllerMappings);
  if (!userFile.empty()) files.push_back(userFile);
  for (const std::filesystem::path& file : files) {
    std::string error;
    if (const std::optional<int> added = AddControllerMappings(file, &error))
      LogInfo("input: " + std::to_string(*added) + (*added == 1 ? " controller mapping" : " controller mappings") +
              " added from " + file.string());
    else
      LogError("input: " + error + "; none of its mappings is used");
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) _sdl->OpenController(i);
}

void DesktopDriver::UpdateScreen() {
  GraphicsDevice* device = _render.device();
  if (!device) return;
  device->HandleResize();
  const glm::ivec2 pixels = device->drawableSize();
  const glm::ivec2 window = device->windowSize();
  _screen.size = Vec2(pixels);
  _screen.renderResolution = Vec2(pixels);
  _screen.dpiScale = window.x > 0 ? static_cast<float>(pixels.x) / static_cast<float>(window.x) : 1.0f;
  _screen.safeAreaMin = glm::min(_insetTopLeft * _screen.dpiScale, _screen.size);
  _screen.safeAreaMax = glm::max(_screen.size - _insetBottomRight * _screen.dpiScale, _screen.safeAreaMin);
}

bool DesktopDriver::fullscreen() const {
  GraphicsDevice* device = _render.device();
  auto* window = device ? static_cast<SDL_Window*>(device->nativeWindow()) : nullptr;
  return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void DesktopDriver::SetFullscreen(bool on) {
  GraphicsDevice* device = _render.device();
  auto* window = device ? static_cast<SDL_Window*>(device->nativeWindow()) : nullptr;
  if (!window || fullscreen() == on) return;
  if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    LogError(std::string("display: cannot switch to ") + (on ? "fullscreen: " : "the window: ") + SDL_GetError());
    return;
  }
  LogInfo(on ? "display: fullscreen" : "display: windowed");
  UpdateScreen();
}

void DesktopDriver::SetSafeAreaInsets(const Vec2& topLeft, const Vec2& bottomRight) {
  if (topLeft == _insetTopLeft && bottomRight == _insetBottomRight) return;
  _insetTopLeft = topLeft;
  _insetBottomRight = bottomRight;
  UpdateScreen();
}

void DesktopDriver::PollEvents() {
  _input.BeginFrame();
  if (!_sdl->events) return;
  // Pointer positions are in the drawable's pixels, like the Screen.
  const float scale = _screen.dpiScale;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        _quit = true;
        _engine.RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateScreen();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.repeat) break;
        if (IsFullscreenToggle(e.key.keysym)) {
          if (e.type == SDL_KEYDOWN) SetFullscreen(!fullscreen());
          break;
        }
        // SDL's scancodes are the key codes of the bindings.
        _input.SetKeyCode(static_cast<KeyCode>(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
        _input.PushPointer({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down : PointerEvent::Type::Up,
                            Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * scale, 0});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        _input.PushPointer({PointerEvent::Type::Move,
                            Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * scale, 0});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const int slot = _sdl->FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (slot < 0) break;
        const PointerEvent::Type type = e.type == SDL_FINGERDOWN   ? PointerEvent::Type::Down
                                        : e.type == SDL_FINGERUP   ? PointerEvent::Type::Up
                                                                   : PointerEvent::Type::Move;
        _input.PushPointer({type, Vec2(e.tfinger.x, e.tfinger.y) * _screen.size, slot + 1});
        if (e.type == SDL_FINGERUP) _sdl->fingers[static_cast<std::size_t>(slot)] = -1;
        break;
      }
      case SDL_CONTROLLERDEVICEADDED: _sdl->OpenController(e.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (_sdl->CloseController(e.cdevice.which)) {
          // Its buttons are up now; the game hears that the steering went.
          for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) _input.SetPad(static_cast<PadButton>(b), false);
          _input.SetSteeringControllerLost();
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (!_sdl->Find(e.cbutton.which)) break;
        if (e.type == SDL_CONTROLLERBUTTONDOWN) _sdl->Steer(e.cbutton.which);
        if (const auto b = PadButtonOf(e.cbutton.button)) _input.SetPad(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
        // A stick pushed all the way takes the steering; a resting one's jitter does not.
        if (std::abs(e.caxis.value) > kTakeSteeringAxis && _sdl->Find(e.caxis.which)) _sdl->Steer(e.caxis.which);
        if (e.caxis.which != _sdl->steering) break;
        const float value = static_cast<float>(e.caxis.value) / 32767.0f;
        (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? _sdl->stick.x : _sdl->stick.y) = value;
        break;
      }
      case SDL_CONTROLLERSENSORUPDATE:
        if (e.csensor.which == _sdl->steering && e.csensor.sensor == SDL_SENSOR_ACCEL)
          _sdl->accel = Vec3(e.csensor.data[0], e.csensor.data[1], e.csensor.data[2]);
        break;
      default: break;
    }
  }
  // SDL's stick y runs down; the input state's runs up.
  _input.SetLeftStick(glm::clamp(Vec2(_sdl->stick.x, -_sdl->stick.y), Vec2(-1.0f), Vec2(1.0f)));
}

bool DesktopDriver::Frame(float unscaledDeltaTime) {
  assert(_open && "DesktopDriver::Frame before a successful Open");
  PollEvents();
  if (_quit) return false;
  _tilt.SetControllerGravity(_sdl->accel ? std::optional<Vec3>(DesktopTilt::FromControllerSensor(*_sdl->accel))
                                         : std::nullopt);
  _tilt.Update(_input, unscaledDeltaTime);
  _sensor.Set(_tilt.acceleration());
  _engine.RunFrame(unscaledDeltaTime);

  const bool screenshot = !_options.screenshotPath.empty();
  if (screenshot && _engine.time().unscaledTime > _options.screenshotAt * 10.0 + 10.0 &&
      _engine.time().time + 1e-9 < _options.screenshotAt) {
    // Game time stood still (time scale 0): the asked moment never comes.
    LogError("screenshot: game time stopped at " + std::to_string(_engine.time().time) + " s, before " +
             std::to_string(_options.screenshotAt) + " s");
    _screenshotFailed = true;
    return false;
  }
  if (screenshot && _engine.time().time + 1e-9 >= _options.screenshotAt) {
    if (!_render.drawingEnabled()) _render.DrawFrame(_engine);
    std::string error;
    if (_render.SaveScreenshot(_options.screenshotPath, &error)) {
      LogInfo("screenshot at " + std::to_string(_engine.time().time) + " s saved to " + _options.screenshotPath);
    } else {
      LogError("screenshot: " + error);
      _screenshotFailed = true;
    }
    return false;
  }
  if (_render.drawingEnabled()) {
    Present();
    if (_framesShown == 1) {
      // The launch is over when this line appears (bench/startup.sh times it).
      LogInfo("display: first frame shown");
      // Looking for controllers scans the system's input devices: it waits until the game is on screen.
      StartControllers();
    }
  }
  return !_engine.quitRequested();
}

bool DesktopDriver::WindowShowsNothing() const {
  // An offscreen context is hidden on purpose and a screenshot must be drawn: neither counts.
  GraphicsDevice* device = _render.device();
  if (!device || device->isOffscreen() || !_options.screenshotPath.empty()) return false;
  const Uint32 flags = SDL_GetWindowFlags(static_cast<SDL_Window*>(device->nativeWindow()));
  return (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void DesktopDriver::Present() {
  GraphicsDevice& device = *_render.device();
  ++_framesShown;
  if (!_pacer) {
    device.Present();
    return;
  }
  // While probing, the frame is finished before it is shown, so that the swap's time is its own.
  const bool wasProbing = _pacer->probing();
  if (wasProbing) device.WaitForDrawing();
  const Uint64 start = SDL_GetPerformanceCounter();
  device.Present();
  _pacer->RecordSwap(SecondsOf(SDL_GetPerformanceCounter() - start));
  // Where the swap does not wait, the rasteriser may work on one frame while the next is made, no more.
  if (!wasProbing && _pacer->clockPaced()) device.WaitForPreviousFrame();
  if (wasProbing && !_pacer->probing()) {
    char rate[16];
    std::snprintf(rate, sizeof rate, "%.0f", _pacer->refreshHz());
    LogInfo(std::string("display: ") + rate + " Hz, " +
            (_pacer->swapsBlock() ? "the swap waits for the display"
                                  : "the swap does not wait: the frame clock paces"));
  }
}

bool DesktopDriver::Run() {
  const Uint64 begin = SDL_GetPerformanceCounter();
  Uint64 last = begin;
  if (!_options.fixedFrameTime && !_options.frameTimes) _pacer.emplace(RefreshRateOf(_render.device()->nativeWindow()));
  bool hidden = false;
  double given = 0.0;  // seconds of the frame times given so far
  while (true) {
    float dt = 1.0f / static_cast<float>(_options.fps);
    if (_options.frameTimes) {
      const std::optional<float> next = _options.frameTimes();
      if (!next) break;
      dt = *next;
      given += dt;
      const double ahead = given - SecondsOf(SDL_GetPerformanceCounter() - begin);
      if (!_options.fixedFrameTime && ahead > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
    } else if (_pacer) {
      // A hidden window draws nothing until it shows again; its frames still run, paced by the clock.
      if (WindowShowsNothing() != hidden) {
        hidden = !hidden;
        _render.SetDrawingEnabled(!hidden);
      }
      const double sleep = _pacer->SleepBefore(SecondsOf(SDL_GetPerformanceCounter()), !hidden);
      if (sleep > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
      const Uint64 now = SDL_GetPerformanceCounter();
      dt = static_cast<float>(SecondsOf(now - last));
      last = now;
    }
    if (!Frame(dt)) break;
  }
  const double wall = SecondsOf(SDL_GetPerformanceCounter() - begin);
  char summary[96];
  std::snprintf(summary, sizeof summary, "display: %ld frames shown in %.2f s (%.1f per second)", _framesShown, wall,
                wall > 0.0 ? static_cast<double>(_framesShown) / wall : 0.0);
  LogInfo(summary);
  return !_screenshotFailed;
}

}  // namespace engine
