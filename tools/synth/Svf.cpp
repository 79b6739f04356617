/*
 * Turns cutoff and q into the coefficients Process uses, leaving the filter's running state alone.
 */
#include "Svf.h"

#include <algorithm>
#include <cmath>

namespace synth {

void Svf::SetCutoff(double hz, double q, double sampleRate) {
  // Staying below half the sample rate keeps the tangent finite and positive.
  const double cutoff = std::clamp(hz, 10.0, 0.45 * sampleRate);
  const double g = std::tan(3.141592653589793 * cutoff / sampleRate);
  const double k = 1.0 / std::max(0.1, q);
  _k = static_cast<float>(k);
  _a1 = static_cast<float>(1.0 / (1.0 + g * (g + k)));
  _a2 = static_cast<float>(g) * _a1;
  _a3 = static_cast<float>(g) * _a2;
}

}  // namespace synth
