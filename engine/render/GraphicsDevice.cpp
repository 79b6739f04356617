/*
 * Opens an SDL window with a GL context by trying a list of formats until one works, then paces
 * and presents its frames. Create starts SDL video, calls Open once or, for automatic antialiasing
 * on hardware, twice with Close between, and only then reads the window's id and sizes and sets
 * the swap interval. A non-null window pointer marks a fully opened device: the destructor relies
 * on it to decide whether there is a context to free and a video subsystem to quit.
 */
#include "engine/render/GraphicsDevice.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/detail/Gl.h"

namespace engine {
namespace {

struct ContextAttempt {
  bool gles;
  int samples;
};

SDL_Window* AsWindow(void* w) { return static_cast<SDL_Window*>(w); }

}  // namespace

bool GraphicsDevice::Open(const GraphicsDeviceOptions& options, std::uint32_t windowFlags, int samples,
                          std::string* error) {
  // Tried in order, best first. With 4 samples on a desktop: core with 4, core with 0, ES with 4,
  // ES with 0. The web build and forceGles leave out the two core entries.
  std::vector<ContextAttempt> attempts;
#ifndef __EMSCRIPTEN__
  if (!options.forceGles) {
    if (samples > 0) attempts.push_back({false, samples});
    attempts.push_back({false, 0});
  }
#endif
  if (samples > 0) attempts.push_back({true, samples});
  attempts.push_back({true, 0});

  *error = "no attempt made";
  for (const ContextAttempt& attempt : attempts) {
    // Attributes are global to SDL and read when the window and context are made, so each attempt
    // starts from the defaults and sets its own before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        attempt.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, attempt.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attempt.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attempt.samples);

    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, windowFlags);
    if (!window) {
      *error = std::string("cannot create the window: ") + SDL_GetError();
      // A later failure overwrites the text, so the caller sees the reason of the last attempt.
      continue;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
      *error = std::string("cannot create a GL context: ") + SDL_GetError();
      SDL_DestroyWindow(window);
      continue;
    }
    const char* missing = nullptr;
    // Needs the context that SDL_GL_CreateContext has just made current. A driver lacking an entry
    // point counts as a failed attempt, and its context is deleted before its window.
    if (!gl::Load(&missing)) {
      *error = std::string("the GL driver lacks ") + missing;
      SDL_GL_DeleteContext(context);
      SDL_DestroyWindow(window);
      continue;
    }
    // Stored only once nothing can fail any more, so a failed Open leaves both pointers as they
    // were: null in both calls from Create.
    _window = window;
    _context = context;
    _gles = attempt.gles;
    _samples = attempt.samples;
    const auto* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    _glVersion = version ? version : "";
    _glRenderer = renderer ? renderer : "";
    return true;
  }
  return false;
}

// Clears the pointers so that a second Open starts afresh, and so that the destructor does nothing
// if that Open fails.
void GraphicsDevice::Close() {
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window) SDL_DestroyWindow(AsWindow(_window));
  _context = nullptr;
  _window = nullptr;
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::Create(const GraphicsDeviceOptions& options, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return nullptr;
  };
  const Uint64 start = SDL_GetPerformanceCounter();
  if (options.offscreen) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // Must come before SDL_InitSubSystem, which picks the driver. An empty variable counts as
    // unset.
    if (!chosen || !*chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("video: cannot start SDL video: ") + SDL_GetError());

  std::unique_ptr<GraphicsDevice> device(new GraphicsDevice());
  device->_offscreen = options.offscreen;
  device->_videoDriver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;

  // The multisample format belongs to the window, and what "auto" means is known only once a context
  // names its renderer: auto opens without samples in a hidden window first and keeps it on a software
  // renderer (the cheap case, no second start), or makes the window again with samples on hardware.
  const bool probe = options.antialiasing == Antialiasing::Auto;
  std::string reason;
  if (!device->Open(options, probe ? flags | SDL_WINDOW_HIDDEN : flags,
                    probe ? 0 : MsaaSamples(options.antialiasing, ""), &reason)) {
    // Quit here by hand: without a window the device's destructor returns early and does not do
    // it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("video (" + device->_videoDriver + "): " + reason);
  }
  // Worked out again now that the renderer is known; for a fixed setting it also tells below
  // whether samples were asked for but not obtained.
  const int wanted = MsaaSamples(options.antialiasing, device->_glRenderer);
  if (probe && wanted > 0) {
    device->Close();
    if (!device->Open(options, flags, wanted, &reason)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return fail("video (" + device->_videoDriver + "): " + reason);
    }
  } else if (probe && !options.offscreen) {
    SDL_ShowWindow(AsWindow(device->_window));
  }
  if (device->_samples > 0) device->_antialiasingText = std::to_string(device->_samples) + "x MSAA";
  else if (wanted > 0) device->_antialiasingText = "no antialiasing (the driver refused multisampling)";
  else if (probe) device->_antialiasingText = "no antialiasing (software renderer)";
  else device->_antialiasingText = "no antialiasing";

  // Read after the possible second Open, which makes a new window with its own id.
  device->_windowId = SDL_GetWindowID(AsWindow(device->_window));
  if (options.vsync && !options.offscreen) {
    // Adaptive sync first, plain sync when the driver has no adaptive mode.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  device->HandleResize();
  // Ticks to milliseconds, SDL's start included: 2,000,000 ticks at 10,000,000 a second give 200.
  device->_creationMs = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                        static_cast<double>(SDL_GetPerformanceFrequency());
  LogInfo("video: " + device->_videoDriver + ", " + device->_glVersion + " on " + device->_glRenderer + ", " +
          std::to_string(device->_drawableSize.x) + "x" + std::to_string(device->_drawableSize.y) + " pixels, " +
          device->_antialiasingText);
  return device;
}

GraphicsDevice::~GraphicsDevice() {
  if (!_window) return;
  // The fence belongs to the context: it goes first.
  if (_frameFence) gl::DeleteSync(static_cast<GLsync>(_frameFence));
  Close();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GraphicsDevice::HandleResize() {
  int w = 0, h = 0;
  SDL_GetWindowSize(AsWindow(_window), &w, &h);
  _windowSize = {w, h};
  SDL_GL_GetDrawableSize(AsWindow(_window), &w, &h);
  _drawableSize = {w, h};
}

void GraphicsDevice::Present() { SDL_GL_SwapWindow(AsWindow(_window)); }

void GraphicsDevice::WaitForDrawing() { gl::Finish(); }

void GraphicsDevice::WaitForPreviousFrame() {
  if (_frameFence) {
    // A second at most: a lost fence must not hang the game.
    constexpr GLuint64 kTimeoutNanoseconds = 1'000'000'000;
    auto* previous = static_cast<GLsync>(_frameFence);
    // The flush bit submits the fence with the commands before it; an unflushed fence might never
    // signal. Whatever the wait returns, the old fence is deleted and replaced, so one at most is
    // held. The first call finds none and only sets one.
    gl::ClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, kTimeoutNanoseconds);
    gl::DeleteSync(previous);
  }
  _frameFence = gl::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

}  // namespace engine
