#pragma once
// Keys, modes and diatonic chords. Melodies and chords are written in scale degrees (0 = tonic, 7 = the
// tonic an octave up, negative below) and turned into MIDI pitches through a key.
#include <vector>

namespace synth {

// Rhythms and patterns are written on a grid of sixteenth notes: this many beats a step.
constexpr double kStepBeats = 0.25;

enum class Mode { Major, Minor, Dorian, Mixolydian, Lydian };

struct Key {
  int tonic;  // MIDI pitch of the tonic the degrees count from
  Mode mode;

  int Pitch(int degree) const;
  // True when the degree is the root, third or fifth (and seventh when `withSeventh`) of the chord whose
  // root is `chordRoot`.
  bool IsChordTone(int degree, int chordRoot, bool withSeventh = false) const;
  // MIDI pitches of the chord on `chordRoot`, ascending from its root in the tonic's octave.
  std::vector<int> ChordPitches(int chordRoot, int noteCount = 3) const;
};

double MidiToHz(double midi);
// Floor-style remainder: always in [0, m).
int WrapIndex(int value, int m);

}  // namespace synth
