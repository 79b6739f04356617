#pragma once
// Plays a score: every note of every track, the kick ducking, the echo and reverb sends, and a high-pass
// on the sum. A looped score comes out exactly lengthBeats long and repeats without a seam.
#include "Score.h"
#include "Signal.h"

namespace synth {

Signal RenderScore(const Score& score);

}  // namespace synth
