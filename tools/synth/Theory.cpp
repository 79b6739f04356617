/*
 * Maps scale degrees to MIDI pitches and pitches to hertz. Degrees are split into a scale step
 * 0..6 and whole octaves, so negative degrees work like positive ones.
 */
#include "Theory.h"

#include <array>
#include <cmath>

namespace synth {
namespace {

const std::array<int, 7>& Steps(Mode mode) {
  static const std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
  static const std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
  static const std::array<int, 7> kDorian = {0, 2, 3, 5, 7, 9, 10};
  static const std::array<int, 7> kMixolydian = {0, 2, 4, 5, 7, 9, 10};
  static const std::array<int, 7> kLydian = {0, 2, 4, 6, 7, 9, 11};
  switch (mode) {
    case Mode::Major: return kMajor;
    case Mode::Minor: return kMinor;
    case Mode::Dorian: return kDorian;
    case Mode::Mixolydian: return kMixolydian;
    case Mode::Lydian: return kLydian;
  }
  return kMajor;
}

}  // namespace

int WrapIndex(int value, int m) {
  const int r = value % m;
  // The % operator keeps the dividend's sign: -1 % 7 is -1, which becomes 6.
  return r < 0 ? r + m : r;
}

int Key::Pitch(int degree) const {
  const int index = WrapIndex(degree, 7);
  // Taking the index off first makes the division exact. With tonic 53 in major, degree -1 gives
  // index 6, octave -1 and pitch 53 - 12 + 11 = 52.
  const int octave = (degree - index) / 7;
  return tonic + 12 * octave + Steps(mode)[index];
}

bool Key::IsChordTone(int degree, int chordRoot, bool withSeventh) const {
  const int interval = WrapIndex(degree - chordRoot, 7);
  return interval == 0 || interval == 2 || interval == 4 || (withSeventh && interval == 6);
}

std::vector<int> Key::ChordPitches(int chordRoot, int noteCount) const {
  std::vector<int> pitches;
  // Only the root is wrapped; upper notes may run past 6 into the next octave, as root 4 gives
  // degrees 4, 6, 8.
  const int root = WrapIndex(chordRoot, 7);
  for (int n = 0; n < noteCount; ++n) pitches.push_back(Pitch(root + 2 * n));
  return pitches;
}

double MidiToHz(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

}  // namespace synth
