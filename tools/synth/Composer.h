#pragma once
// Writing parts from patterns: voice-led chords, bass lines, arpeggios and drum grooves, all over a chord
// progression. Patterns are strings on a grid of sixteenth notes (a quarter beat per character) that repeat
// for the length of the span; '.' is a rest and '-' holds the note before.
#include <string_view>
#include <vector>

#include "MelodyWriter.h"
#include "Score.h"
#include "Theory.h"

namespace synth {

// Where a part plays: from startBeat, for `bars` bars, one chord of the progression per bar (cycling).
struct Span {
  double startBeat;
  int bars;
  double beatsPerBar = 4.0;

  double EndBeat() const { return startBeat + bars * beatsPerBar; }
};

// Lays sections end to end.
struct Timeline {
  double beatsPerBar = 4.0;
  double beat = 0.0;

  Span Next(int bars) {
    const Span span{beat, bars, beatsPerBar};
    beat = span.EndBeat();
    return span;
  }
};

// The span's last `bars` bars (a fill at the end of a section), and the span without them. Meant for drums:
// a progression played over the cut span would start again at its first chord.
Span LastBars(const Span& span, int bars);
Span AllButLast(const Span& span, int bars);

// Chords held (empty rhythm) or struck on the rhythm's 'x' steps, each voiced close to the one before and
// around `center`.
void AddChords(Track& track, const Key& key, const Progression& chords, const Span& span, int center, int noteCount,
               float velocity, std::string_view rhythm = {});

// Bass from a pattern: R root, r soft root, O octave, F fifth, T third, L fifth below, A a step leading into
// the next bar's root. Roots sit at or above `lowest`.
void AddBass(Track& track, const Key& key, const Progression& chords, const Span& span, int lowest,
             std::string_view pattern, float velocity);

// Arpeggio: digits pick notes of the voiced chord counting up (past its size they climb an octave).
// Each note rings for `ringSteps` sixteenths unless held longer with '-'.
void AddArpeggio(Track& track, const Key& key, const Progression& chords, const Span& span, int center,
                 std::string_view order, float velocity, double ringSteps = 1.0);

// Drum hits: X accent, x normal, o ghost.
void AddDrums(Track& track, std::string_view pattern, const Span& span, double pitch = 60.0);

// A written melody from startBeat, `transpose` semitones off its key; `legato` is the share of each note held.
void AddMelody(Track& track, const Key& key, const std::vector<MelodyNote>& melody, double startBeat, float velocity,
               float legato = 0.92f, int transpose = 0);

}  // namespace synth
