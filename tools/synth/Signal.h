#pragma once
// A mono sample buffer and the few measurements and mixes every stage needs.
#include <cstddef>
#include <vector>

namespace synth {

using Signal = std::vector<float>;

// Adds `source` × gain into `target` from `offset` on, growing `target` as needed.
void MixInto(Signal& target, const Signal& source, size_t offset, float gain = 1.0f);
float Peak(const Signal& signal);
double Rms(const Signal& signal);
size_t SamplesOf(double seconds, double sampleRate);

}  // namespace synth
