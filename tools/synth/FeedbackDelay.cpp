/*
 * Produces echoes from a ring buffer: each call reads the oldest sample, then overwrites that slot
 * with the input plus the damped, scaled echo.
 */
#include "FeedbackDelay.h"

#include <algorithm>

namespace synth {

FeedbackDelay::FeedbackDelay(size_t delaySamples, float feedback, float damping)
    : _line(std::max<size_t>(1, delaySamples), 0.0f), _feedback(feedback), _damping(damping) {}

float FeedbackDelay::Process(float input) {
  const float out = _line[_position];
  _low = out * (1.0f - _damping) + _low * _damping;
  _line[_position] = input + _low * _feedback;
  if (++_position == _line.size()) _position = 0;
  return out;
}

}  // namespace synth
