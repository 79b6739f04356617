#pragma once
// A plucked string (Karplus-Strong): a burst of noise circulating in a tuned delay line that loses its
// brightness with every pass.
#include <cstddef>

#include "Rng.h"
#include "Signal.h"
#include "Voice.h"

namespace synth {

struct PluckTone {
  float brightness = 0.6f;  // 0 (soft felt) .. 1 (bright pick)
  float ringSeconds = 2.0f; // time for the string to fade by 60 dB if left alone
  float gain = 1.0f;
};

void RenderPluck(const PluckTone& tone, const NoteSound& note, double sampleRate, Rng& rng, Signal& out, size_t start);

}  // namespace synth
