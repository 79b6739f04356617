/*
 * Smooths samples by a running average whose decay per sample follows from cutoff and sample rate.
 */
#include "OnePole.h"

#include <cmath>

namespace synth {

OnePole::OnePole(double cutoffHz, double sampleRate)
    : _a(static_cast<float>(std::exp(-6.283185307179586 * cutoffHz / sampleRate))) {}

float OnePole::Low(float input) {
  _z = input * (1.0f - _a) + _z * _a;
  return _z;
}

}  // namespace synth
