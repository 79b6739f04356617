/*
 * Feeds each sample to eight damped feedback delays in parallel, then passes their sum through
 * four short delays in series that thicken the echoes. The constructor sizes the lines; every
 * Process call advances each by one slot, so samples must arrive in order.
 */
#include "Reverb.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {
constexpr std::array<int, 8> kCombLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllPassLengths = {556, 441, 341, 225};
constexpr double kReferenceRate = 44100.0;
constexpr float kInputGain = 0.015f;
constexpr float kAllPassFeedback = 0.5f;

// At 32000 Hz a length of 1116 becomes 810; the minimum of 1 guarantees Process a slot to read.
size_t Scaled(int length, double sampleRate) {
  return std::max<size_t>(1, static_cast<size_t>(std::lround(length * sampleRate / kReferenceRate)));
}
}  // namespace

// Feedback spans 0.7 to 0.98, staying below 1 so the tail dies away.
Reverb::Reverb(double sampleRate, float room, float damping)
    : _feedback(0.7f + 0.28f * std::clamp(room, 0.0f, 1.0f)), _damping(std::clamp(damping, 0.0f, 1.0f)) {
  for (size_t i = 0; i < _combs.size(); ++i) _combs[i].line.assign(Scaled(kCombLengths[i], sampleRate), 0.0f);
  for (size_t i = 0; i < _allPasses.size(); ++i)
    _allPasses[i].line.assign(Scaled(kAllPassLengths[i], sampleRate), 0.0f);
}

float Reverb::Process(float input) {
  const float in = input * kInputGain;
  float out = 0.0f;
  for (Comb& comb : _combs) {
    const float y = comb.line[comb.position];
    comb.low = y * (1.0f - _damping) + comb.low * _damping;
    comb.line[comb.position] = in + comb.low * _feedback;
    if (++comb.position == comb.line.size()) comb.position = 0;
    out += y;
  }
  for (AllPass& pass : _allPasses) {
    const float delayed = pass.line[pass.position];
    pass.line[pass.position] = out + delayed * kAllPassFeedback;
    out = delayed - out;
    if (++pass.position == pass.line.size()) pass.position = 0;
  }
  return out;
}

}  // namespace synth
