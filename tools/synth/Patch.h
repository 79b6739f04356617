#pragma once
// The settings of one melodic instrument: oscillators (or a phase-modulation pair), a filter with its own
// envelope, the amplitude envelope, vibrato and an initial pitch slide.
#include "Envelope.h"
#include "Oscillator.h"

namespace synth {

struct Patch {
  Wave wave = Wave::Saw;
  Wave wave2 = Wave::Saw;
  float mix2 = 0.0f;          // level of the second oscillator (0 = off)
  float semitones2 = 0.0f;    // interval of the second oscillator above the note
  int unison = 1;             // detuned copies of each oscillator (1..6)
  float detuneCents = 0.0f;   // total spread of the unison copies
  float pulseWidth = 0.5f;
  float sub = 0.0f;           // sine one octave below
  float noise = 0.0f;

  // Phase modulation replaces the first oscillator by a sine carrier when fmIndex > 0.
  float fmRatio = 1.0f;
  float fmIndex = 0.0f;       // peak modulation depth in radians
  float fmDecay = 0.3f;       // seconds for the depth to fall towards fmSustain
  float fmSustain = 0.0f;     // fraction of the depth kept

  // Low-pass filter; off when cutoff is 0. Cutoff = cutoff · (f / 261.6 Hz)^keyTrack · 2^(envOctaves · env).
  float cutoff = 0.0f;
  float keyTrack = 0.0f;
  float resonance = 0.707f;
  float filterEnvOctaves = 0.0f;
  float filterDecay = 0.2f;

  Adsr amp;
  float vibratoHz = 0.0f;
  float vibratoCents = 0.0f;
  float vibratoDelay = 0.3f;  // seconds before the vibrato fades in
  float glideSemitones = 0.0f;  // the note starts this far off and slides in
  float glideTime = 0.05f;
  float gain = 1.0f;
};

}  // namespace synth
