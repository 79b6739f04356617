#pragma once
// Echo: a delay line whose repeats feed back through a damping low-pass, so each echo is softer and darker.
#include <cstddef>
#include <vector>

namespace synth {

class FeedbackDelay {
public:
  // damping 0 (bright) .. 1 (dark).
  FeedbackDelay(size_t delaySamples, float feedback, float damping);

  // The echoes only (the dry input is not in the output).
  float Process(float input);

private:
  std::vector<float> _line;
  size_t _position = 0;
  float _feedback;
  float _damping;
  float _low = 0.0f;
};

}  // namespace synth
