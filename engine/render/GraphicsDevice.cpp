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

std::unique_ptr<GraphicsDevice> GraphicsDevice::Create(const GraphicsDeviceOptions& options, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return nullptr;
  };
  const Uint64 start = SDL_GetPerformanceCounter();
  if (options.offscreen) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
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

  std::vector<ContextAttempt> attempts;
#ifndef __EMSCRIPTEN__
  if (!options.forceGles) {
    if (options.msaaSamples > 0) attempts.push_back({false, options.msaaSamples});
    attempts.push_back({false, 0});
  }
#endif
  if (options.msaaSamples > 0) attempts.push_back({true, options.msaaSamples});
  attempts.push_back({true, 0});

  std::string lastError = "no attempt made";
  for (const ContextAttempt& attempt : attempts) {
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
                                          options.width, options.height, flags);
    if (!window) {
      lastError = std::string("cannot create the window: ") + SDL_GetError();
      continue;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
      lastError = std::string("cannot create a GL context: ") + SDL_GetError();
      SDL_DestroyWindow(window);
      continue;
    }
    const char* missing = nullptr;
    if (!gl::Load(&missing)) {
      lastError = std::string("the GL driver lacks ") + missing;
      SDL_GL_DeleteContext(context);
      SDL_DestroyWindow(window);
      continue;
    }
    device->_window = window;
    device->_context = context;
    device->_gles = attempt.gles;
    device->_samples = attempt.samples;
    break;
  }
  if (!device->_window) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("video (" + device->_videoDriver + "): " + lastError);
  }

  device->_windowId = SDL_GetWindowID(AsWindow(device->_window));
  if (options.vsync && !options.offscreen) {
    // Adaptive sync first, plain sync when the driver has no adaptive mode.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  const auto* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
  device->_glVersion = version ? version : "";
  device->_glRenderer = renderer ? renderer : "";
  device->HandleResize();
  device->_creationMs = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                        static_cast<double>(SDL_GetPerformanceFrequency());
  LogInfo("video: " + device->_videoDriver + ", " + device->_glVersion + " on " + device->_glRenderer + ", " +
          std::to_string(device->_drawableSize.x) + "x" + std::to_string(device->_drawableSize.y) + " pixels" +
          (device->_samples > 0 ? ", " + std::to_string(device->_samples) + "x MSAA" : ""));
  return device;
}

GraphicsDevice::~GraphicsDevice() {
  if (_frameFence) gl::DeleteSync(static_cast<GLsync>(_frameFence));
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window) {
    SDL_DestroyWindow(AsWindow(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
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
    gl::ClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, kTimeoutNanoseconds);
    gl::DeleteSync(previous);
  }
  _frameFence = gl::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

}  // namespace engine
