#pragma once
// Renders one note of a patch into a signal.
#include <cstddef>

#include "Patch.h"
#include "Rng.h"
#include "Signal.h"

namespace synth {

struct NoteSound {
  double frequency;     // Hz
  double gateSeconds;   // held this long, then released
  float velocity;       // 0..1
};

// Adds the note into `out` from sample `start` on (growing `out` as needed).
void RenderVoice(const Patch& patch, const NoteSound& note, double sampleRate, Rng& rng, Signal& out, size_t start);

}  // namespace synth
