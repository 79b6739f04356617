/*
 * Mixes one buffer into another at a sample offset, measures peak and RMS level, and turns seconds
 * into a sample count.
 */
#include "Signal.h"

#include <cmath>

namespace synth {

void MixInto(Signal& target, const Signal& source, size_t offset, float gain) {
  // Growth pads with silence: a target of 3 samples given 4 at offset 2 becomes 6 long.
  if (target.size() < offset + source.size()) target.resize(offset + source.size(), 0.0f);
  for (size_t i = 0; i < source.size(); ++i) target[offset + i] += source[i] * gain;
}

float Peak(const Signal& signal) {
  float peak = 0.0f;
  for (const float v : signal) peak = std::fmax(peak, std::fabs(v));
  return peak;
}

double Rms(const Signal& signal) {
  if (signal.empty()) return 0.0;
  double sum = 0.0;
  for (const float v : signal) sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(signal.size()));
}

// Rounds to the nearest sample.
size_t SamplesOf(double seconds, double sampleRate) {
  return seconds <= 0.0 ? 0 : static_cast<size_t>(std::llround(seconds * sampleRate));
}

}  // namespace synth
