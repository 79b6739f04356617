#pragma once
// Keeps a window from presenting faster than the display refreshes. Over the first frames it learns
// whether the driver's buffer swap waits for the display (a virtual display, or a driver that claims
// vsync and returns at once, does not); until it knows, and from then on where the swap does not wait,
// it says how long to sleep before each frame so that frames start one refresh period apart. The deadlines are absolute, so a late wake-up is made
// up by the next frame and the average rate holds without drifting.
//
// Pure arithmetic on the times it is given (seconds on one monotonic clock): the driver owns the clock
// and the sleeping.
#include <vector>

namespace engine {

class FramePacer {
 public:
  static constexpr int kProbeFrames = 30;
  static constexpr double kDefaultRefreshHz = 60.0;

  // The display's refresh rate; 0 or less (unknown) paces to 60 Hz.
  explicit FramePacer(double refreshHz);

  double period() const { return _period; }
  double refreshHz() const { return 1.0 / _period; }
  bool probing() const { return static_cast<int>(_swaps.size()) < kProbeFrames; }
  // True once the probe found that swaps wait for the display; false while probing.
  bool swapsBlock() const { return _swapsBlock; }
  // Whether the frame clock, not the swap, holds the rate: unless the probe found that swaps block, so
  // that no frame comes early while the probe runs either.
  bool clockPaced() const { return !_swapsBlock; }

  // How long one buffer swap took. Swaps block when the median of the first kProbeFrames takes at least
  // half a period: a swap that returns at once cannot be what keeps the frame rate down.
  void RecordSwap(double seconds);

  // Seconds to sleep at `now` before starting the next frame. Zero when the swap paces, unless the
  // window shows nothing (`presenting` false): then nothing waits on the display and the clock paces.
  // A frame that comes more than a whole period late starts the schedule afresh instead of hurrying.
  double SleepBefore(double now, bool presenting);

 private:
  double _period;
  std::vector<double> _swaps;
  bool _swapsBlock = false;
  bool _anchored = false;
  double _deadline = 0.0;  // when the next frame may start
};

}  // namespace engine
