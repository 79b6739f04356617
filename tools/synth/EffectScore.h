#pragma once
// Helpers for writing sound effects: a score in seconds (60 BPM, so one beat is one second) at the effects'
// sample rate, and a room to put a hand-built sound in.
#include "Score.h"
#include "Sfx.h"
#include "Signal.h"

namespace synth {

// The effects' sample rate, for sample arithmetic.
constexpr double kEffectRate = kSfxSampleRate;

Score EffectScore(const char* name, double seconds);
// Adds a little room to a sound: `wet` of reverb over the dry signal, with `tailSeconds` left to ring.
void AddRoom(Signal& signal, double sampleRate, float room, float wet, double tailSeconds);

}  // namespace synth
