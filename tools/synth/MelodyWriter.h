#pragma once
// Writes melodies the way tunes are built: a one-bar motif, a second bar that answers it, the motif moved
// to fit the third chord, and a cadence bar that comes to rest on a chord tone. Two such phrases make a
// period: the first stays open, the second starts alike and resolves to the tonic.
#include <cstdint>
#include <string>
#include <vector>

#include "Rng.h"
#include "Theory.h"

namespace synth {

// One chord per bar, as the scale degree of its root.
using Progression = std::vector<int>;

struct MelodyNote {
  double beat;   // from the start of the phrase
  double beats;
  int degree;
  float velocity;
};

struct MelodyStyle {
  // One-bar rhythms ('x' note, '-' held, '.' rest), one character per sixteenth note.
  std::vector<std::string> rhythms;
  std::string cadence;  // rhythm of a phrase's last bar; its last note is the landing
  int low = 0;          // range in degrees
  int high = 9;
  float leapChance = 0.2f;
};

class MelodyWriter {
public:
  MelodyWriter(const Key& key, MelodyStyle style, uint64_t seed);

  // Four bars over chords[0..3]; `resolve` lands on the tonic where the chord allows.
  std::vector<MelodyNote> Phrase(const Progression& chords, bool resolve);
  // Eight bars over chords[0..7].
  std::vector<MelodyNote> Period(const Progression& chords);

private:
  struct Onset {
    int step;
    int steps;
  };
  using Bar = std::vector<MelodyNote>;

  std::vector<Onset> Parse(const std::string& rhythm) const;
  Bar Motif(const std::string& rhythm, int chord);
  Bar Move(const Bar& motif, int chord);
  Bar Cadence(int chord, bool resolve);
  int NearestChordTone(int around, int chord) const;
  bool Strong(int step) const;
  const std::string& PickRhythm();

  Key _key;
  MelodyStyle _style;
  Rng _rng;
  int _last;
  int _direction = 1;
  Bar _motif;
  Bar _answer;
};

}  // namespace synth
