#pragma once
// The window as the game may change it: between a window and the whole screen. The desktop driver
// provides it while its window is open; headless runs, screenshots and the browser's page have none.
namespace engine {

class Display {
 public:
  virtual ~Display() = default;
  // Whether the window covers the whole screen now; it may change without the game asking (F11,
  // Alt+Enter, the window manager).
  virtual bool fullscreen() const = 0;
  // Switches to the whole screen (the desktop's own mode, so nothing changes resolution) or back to the
  // window. Nothing happens when it already is so; a refused switch is logged and leaves it as it was.
  virtual void SetFullscreen(bool on) = 0;
};

}  // namespace engine
