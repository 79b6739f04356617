#pragma once
// Runs the engine in a browser page. The page's animation frames drive the display's frames (the browser
// owns the loop: nothing blocks). The phone's device motion steers as the accelerometer once it arrives;
// until then (a computer's browser sends none) the display's simulated pose does (keys, mouse, a finger's
// drag). The page's safe-area insets
// feed the Screen, a hidden page presses the pause button, and the page reads the run through test hooks
// (framesShown, report, button rectangles; see browser/shell.html).
#include <functional>
#include <string>

namespace engine {

class DesktopDriver;
class Engine;

struct WebOptions {
  // Device motion (or the simulated pose) is the engine's Accelerometer; off when a script steers.
  bool steer = true;
  // The button pressed when the page is hidden (a level's pause button), by name or path as in a taps file;
  // nothing happens where it is not shown or takes no tap.
  std::string pauseButton;
  // The run's report as JSON text, as the native --report writes it.
  std::function<std::string()> report;
};

// Hands the frames to the browser and does not return: main's caller is unwound and the objects on its
// stack live on with the page. `display` must be open, with its own accelerometer off.
void RunInBrowser(Engine& engine, DesktopDriver& display, WebOptions options);

}  // namespace engine
