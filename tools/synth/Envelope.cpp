/*
 * Works out the envelope's lengths and factors once, so no exponential is needed per sample.
 */
#include "Envelope.h"

#include <algorithm>
#include <cmath>

namespace synth {

// Every stage lasts at least one sample, so zero times cannot divide by zero. After `decay`
// seconds, e^-4 or about 2% of the gap to sustain remains.
Envelope::Envelope(const Adsr& adsr, double sampleRate, double gateSeconds)
    : _gate(static_cast<size_t>(std::max(1.0, gateSeconds * sampleRate))),
      _length(_gate + static_cast<size_t>(std::max(1.0, adsr.release * sampleRate))),
      _attackStep(static_cast<float>(1.0 / std::max(1.0, adsr.attack * sampleRate))),
      _sustain(adsr.sustain),
      _decayCoefficient(static_cast<float>(std::exp(-4.0 / std::max(1.0, adsr.decay * sampleRate)))),
      _releaseCoefficient(static_cast<float>(std::exp(-kReleaseDepth / std::max(1.0, adsr.release * sampleRate)))) {}

}  // namespace synth
