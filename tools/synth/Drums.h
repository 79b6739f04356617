#pragma once
// Synthesised percussion: swept sines for kicks and toms, filtered noise for snares, claps, shakers, and a
// ring of detuned square waves for metallic hats and cymbals.
#include <cstddef>

#include "Rng.h"
#include "Signal.h"

namespace synth {

enum class Drum { Kick, Snare, Clap, ClosedHat, OpenHat, Shaker, Tom, Rim, Crash };

// `pitch` (Hz) only tunes toms; velocity 0..1.
void RenderDrum(Drum drum, double pitch, float velocity, double sampleRate, Rng& rng, Signal& out, size_t start);

}  // namespace synth
