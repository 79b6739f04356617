/*
 * Judges once, from the first kProbeFrames swap times, whether swaps block; unless they do,
 * SleepBefore measures sleeps against a deadline that moves on by whole periods.
 */
#include "engine/platform/FramePacer.h"

#include <algorithm>

namespace engine {

FramePacer::FramePacer(double refreshHz) : _period(1.0 / (refreshHz > 0.0 ? refreshHz : kDefaultRefreshHz)) {
  _swaps.reserve(kProbeFrames);
}

void FramePacer::RecordSwap(double seconds) {
  if (!probing()) return;
  _swaps.push_back(seconds);
  if (probing()) return;
  std::vector<double> sorted = _swaps;
  std::nth_element(sorted.begin(), sorted.begin() + kProbeFrames / 2, sorted.end());
  _swapsBlock = sorted[kProbeFrames / 2] >= 0.5 * _period;
}

double FramePacer::SleepBefore(double now, bool presenting) {
  if (presenting && !clockPaced()) {
    _anchored = false;
    return 0.0;
  }
  if (!_anchored || now >= _deadline + _period) _deadline = now;
  _anchored = true;
  const double sleep = std::max(0.0, _deadline - now);
  // Steps from the old deadline, not from `now`: at 60 Hz a frame 5 ms late sleeps 0, then about
  // 11.7 ms remain.
  _deadline += _period;
  return sleep;
}

}  // namespace engine
