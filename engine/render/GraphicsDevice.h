#pragma once
// The window and its GL context (OpenGL 3.3 core, or OpenGL ES 3.0 where that is what there is), or an
// offscreen context for headless screenshots. The platform driver owns event polling; it tells the
// device about size changes and presents each frame.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/Antialiasing.h"

namespace engine {

struct GraphicsDeviceOptions {
  std::string title = "Tiltscape";
  int width = 450;  // logical window size (portrait)
  int height = 800;
  // No visible window. Picks SDL's offscreen video driver (EGL, needs no display server) unless the
  // SDL_VIDEODRIVER environment variable names another driver.
  bool offscreen = false;
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
  // Auto multisamples on hardware only; a multisampled frame falls back to none when the driver refuses.
  Antialiasing antialiasing = Antialiasing::Auto;
  // Ask for OpenGL ES 3.0 only, as the web build gets; checks the shaders' ES dialect on a desktop.
  bool forceGles = false;
};

// One device at a time: the GL entry points it loads are process-wide.
class GraphicsDevice {
 public:
  // Null with *error set when no window or context could be made; never crashes.
  static std::unique_ptr<GraphicsDevice> Create(const GraphicsDeviceOptions& options, std::string* error);
  ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  // Size of the frame in pixels (larger than the window size on high-DPI screens).
  glm::ivec2 drawableSize() const { return _drawableSize; }
  glm::ivec2 windowSize() const { return _windowSize; }
  // Re-reads the sizes; call after the window reported a size change.
  void HandleResize();
  // Shows the frame drawn since the last call.
  void Present();
  // Waits until the GL has carried out everything drawn so far.
  void WaitForDrawing();
  // Waits until the frame before the one just presented is drawn, and marks this one: where swaps do
  // not block, the renderer then runs at most one frame ahead of the rasteriser, never a queue of them.
  void WaitForPreviousFrame();

  // The SDL_Window, for the platform driver (event matching, input); opaque to everyone else.
  void* nativeWindow() const { return _window; }
  std::uint32_t windowId() const { return _windowId; }
  bool isGles() const { return _gles; }
  bool isOffscreen() const { return _offscreen; }
  int msaaSamples() const { return _samples; }
  // What the frame got, for the start log: "4x MSAA", "no antialiasing (software renderer)"...
  const std::string& antialiasingText() const { return _antialiasingText; }
  const std::string& videoDriver() const { return _videoDriver; }
  // GL version and renderer strings as the driver reports them.
  const std::string& glVersion() const { return _glVersion; }
  const std::string& glRenderer() const { return _glRenderer; }
  // Wall time spent creating the window and context.
  double creationMilliseconds() const { return _creationMs; }

 private:
  GraphicsDevice() = default;
  // Makes the window and a context with `samples` (then none, when refused), core profile first unless
  // only ES is asked for. False with *error set when nothing could be made.
  bool Open(const GraphicsDeviceOptions& options, std::uint32_t windowFlags, int samples, std::string* error);
  void Close();

  void* _window = nullptr;
  void* _context = nullptr;
  void* _frameFence = nullptr;  // the GLsync of the frame last presented, for WaitForPreviousFrame
  std::uint32_t _windowId = 0;
  glm::ivec2 _drawableSize{0};
  glm::ivec2 _windowSize{0};
  bool _gles = false;
  bool _offscreen = false;
  int _samples = 0;
  std::string _videoDriver, _glVersion, _glRenderer, _antialiasingText;
  double _creationMs = 0.0;
};

}  // namespace engine
