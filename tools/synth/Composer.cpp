/*
 * Turns pattern strings and chord progressions into timed notes appended to a Track. The
 * pattern-based parts go through Events for onsets and lengths, take their chord from the bar they
 * fall in, and convert sixteenth steps to beats from the span's start. Chords and arpeggios share
 * Voice, which needs the previous voicing to stay smooth. Existing notes are kept, so several
 * calls can layer parts on one track.
 */
#include "Composer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace synth {
namespace {

// `step` counts from the start of the range given to Events, and `steps` is the length including
// the onset, so it is at least 1.
struct PatternEvent {
  int step;
  int steps;
  char symbol;
};

// Onsets of a pattern repeated over `totalSteps`; '-' extends the note before, '.' is silence.
std::vector<PatternEvent> Events(std::string_view pattern, int totalSteps) {
  std::vector<PatternEvent> events;
  // Leaving early also keeps the modulo below from dividing by zero.
  if (pattern.empty()) return events;
  bool holding = false;
  for (int step = 0; step < totalSteps; ++step) {
    // The pattern wraps around: "x-.x" over 8 steps gives onsets at 0, 3, 4 and 7 with lengths 2,
    // 1, 2 and 1.
    const char c = pattern[static_cast<size_t>(step) % pattern.size()];
    if (c == '.') {
      holding = false;
    } else if (c == '-') {
      // A '-' with no note to hold, at the very start or after a rest, counts as silence.
      // `holding` also guarantees that `events` is not empty here. At the start of a repeat, '-'
      // extends the last note of the round before.
      if (holding) ++events.back().steps;
    } else {
      events.push_back({step, 1, c});
      holding = true;
    }
  }
  return events;
}

// Four bars of four beats make 64 steps. Rounding keeps a tiny floating-point error from losing a
// step.
int TotalSteps(const Span& span) { return static_cast<int>(std::lround(span.bars * span.beatsPerBar / kStepBeats)); }

// The bar is counted from the span's start: in 4/4, step 20 is beat 5 and so falls in bar 1, the
// second chord. The progression must not be empty.
int ChordAt(const Progression& chords, const Span& span, int step) {
  const int bar = static_cast<int>(step * kStepBeats / span.beatsPerBar);
  return chords[static_cast<size_t>(bar) % chords.size()];
}

// The pitch class of `pitch` placed at or above `lowest`, within an octave.
int PlaceAbove(int pitch, int lowest) {
  // For example, pitch 60 with lowest 40 is 20 above, which wraps to 8 and gives 48.
  return lowest + WrapIndex(pitch - lowest, 12);
}

// Chooses the inversion and octave of the chord that moves least from the previous voicing (or sits nearest
// `center` when there is none): smooth voice leading.
std::vector<int> Voice(const Key& key, int chord, int noteCount, const std::vector<int>& previous, int center) {
  const std::vector<int> tones = key.ChordPitches(chord, noteCount);
  std::vector<int> best;
  double bestCost = 1e9;
  for (int inversion = 0; inversion < noteCount; ++inversion) {
    // Starts from a different chord tone for each inversion and lifts later tones by octaves until
    // the voicing ascends. Tones 60, 64, 67 at inversion 1 become 64, 67, 72.
    std::vector<int> voicing;
    for (int n = 0; n < noteCount; ++n) {
      int pitch = tones[static_cast<size_t>((inversion + n) % noteCount)];
      if (!voicing.empty()) {
        while (pitch <= voicing.back()) pitch += 12;
      }
      voicing.push_back(pitch);
    }
    for (int octave = -3; octave <= 3; ++octave) {
      std::vector<int> candidate = voicing;
      for (int& p : candidate) p += 12 * octave;
      const double mean = std::accumulate(candidate.begin(), candidate.end(), 0.0) / noteCount;
      // Once there is a previous voicing, the pull towards `center` drops to 0.35, enough to limit
      // drift while movement decides. From 60, 64, 67 to 60, 65, 69 the movement costs 3; with
      // center 64 the pull adds about 0.23.
      double cost = std::fabs(mean - center) * (previous.empty() ? 1.0 : 0.35);
      // Voices are compared pairwise, lowest to lowest, so a previous voicing of another size adds
      // no movement cost.
      if (previous.size() == candidate.size()) {
        for (size_t n = 0; n < candidate.size(); ++n) cost += std::abs(candidate[n] - previous[n]);
      }
      // The strict comparison lets the first candidate win a tie: the lower inversion, then the
      // lower octave.
      if (cost < bestCost) {
        bestCost = cost;
        best = candidate;
      }
    }
  }
  return best;
}

float HitVelocity(char symbol) {
  switch (symbol) {
    case 'X': return 1.0f;
    case 'o': return 0.4f;
    default: return 0.72f;
  }
}

}  // namespace

// Eight 4/4 bars from beat 0 cut to the last two start at beat 24. `bars` should not exceed the
// span's own count, or the result starts before the span.
Span LastBars(const Span& span, int bars) {
  return {span.startBeat + (span.bars - bars) * span.beatsPerBar, bars, span.beatsPerBar};
}

Span AllButLast(const Span& span, int bars) { return {span.startBeat, span.bars - bars, span.beatsPerBar}; }

void AddChords(Track& track, const Key& key, const Progression& chords, const Span& span, int center, int noteCount,
               float velocity, std::string_view rhythm) {
  std::vector<int> voicing;
  // Held chords: indices into track.notes of the notes sounding now, so a shared tone is held over.
  std::vector<size_t> sounding;
  for (int bar = 0; bar < span.bars; ++bar) {
    const int chord = chords[static_cast<size_t>(bar) % chords.size()];
    // The old voicing is read as the previous one before the result replaces it, which links each
    // bar to the last.
    voicing = Voice(key, chord, noteCount, voicing, center);
    const double barStart = span.startBeat + bar * span.beatsPerBar;
    if (rhythm.empty()) {
      std::vector<size_t> next;
      for (const int pitch : voicing) {
        const auto held = std::find_if(sounding.begin(), sounding.end(),
                                       [&](size_t n) { return track.notes[n].pitch == pitch; });
        if (held != sounding.end()) {
          // A tone shared with the bar before is lengthened instead of struck again. Indices are
          // stored because push_back may move the notes in memory.
          track.notes[*held].beats += span.beatsPerBar;
          next.push_back(*held);
        } else {
          next.push_back(track.notes.size());
          track.notes.push_back({barStart, span.beatsPerBar, static_cast<double>(pitch), velocity});
        }
      }
      // Only tones of this bar carry on. One that drops out and returns later gets a new note,
      // since lengthening the old one would fill the gap wrongly.
      sounding = next;
      continue;
    }
    const int barSteps = static_cast<int>(std::lround(span.beatsPerBar / kStepBeats));
    // The rhythm restarts at each bar, so a longer pattern is cut off and '-' cannot hold a chord
    // across the bar line.
    for (const PatternEvent& e : Events(rhythm, barSteps)) {
      for (const int pitch : voicing)
        track.notes.push_back({barStart + e.step * kStepBeats, e.steps * kStepBeats * 0.9, static_cast<double>(pitch),
                               velocity * HitVelocity(e.symbol)});
    }
  }
}

void AddBass(Track& track, const Key& key, const Progression& chords, const Span& span, int lowest,
             std::string_view pattern, float velocity) {
  const int total = TotalSteps(span);
  for (const PatternEvent& e : Events(pattern, total)) {
    const int chord = ChordAt(chords, span, e.step);
    const int root = PlaceAbove(key.Pitch(chord), lowest);
    int pitch = root;
    float accent = 1.0f;
    switch (e.symbol) {
      case 'r': accent = 0.6f; break;
      case 'O': pitch = root + 12; break;
      // Chord numbers are scale degrees, so +4 is the fifth and +2 the third within the key.
      // Placing them from `root` keeps them above it.
      case 'F': pitch = PlaceAbove(key.Pitch(chord + 4), root); break;
      case 'T': pitch = PlaceAbove(key.Pitch(chord + 2), root); break;
      // The fifth found above the root drops an octave: 7 semitones above becomes 5 below, which
      // may lie under `lowest`.
      case 'L': pitch = PlaceAbove(key.Pitch(chord + 4), root) - 12; break;
      case 'A': {
        // Looks at the chord sounding just after this note ends, so 'A' leads to a new chord only
        // when it reaches the bar line. The clamp keeps the span's last note on its final chord
        // instead of wrapping to the first.
        const int nextChord = ChordAt(chords, span, std::min(total - 1, e.step + e.steps));
        const int nextRoot = PlaceAbove(key.Pitch(nextChord), lowest);
        // The scale step before the next root is placed between 11 semitones below that root and
        // the root itself, so the line approaches from just beneath.
        pitch = PlaceAbove(key.Pitch(nextChord - 1), nextRoot - 11);
        accent = 0.8f;
        break;
      }
      default: break;
    }
    track.notes.push_back({span.startBeat + e.step * kStepBeats, e.steps * kStepBeats * 0.92,
                           static_cast<double>(pitch), velocity * accent});
  }
}

void AddArpeggio(Track& track, const Key& key, const Progression& chords, const Span& span, int center,
                 std::string_view order, float velocity, double ringSteps) {
  const int total = TotalSteps(span);
  std::vector<int> voicing;
  // A value no chord is expected to have, so the first note always makes a voicing. Later it is
  // redone only when the chord changes.
  int voicedChord = -1000;
  for (const PatternEvent& e : Events(order, total)) {
    const int chord = ChordAt(chords, span, e.step);
    if (chord != voicedChord) {
      voicing = Voice(key, chord, 3, voicing, center);
      voicedChord = chord;
    }
    const int index = e.symbol - '0';
    // A symbol that is not a digit leaves a gap.
    if (index < 0 || index > 9) continue;
    const int size = static_cast<int>(voicing.size());
    // With three voiced notes, digit 4 picks index 1 and adds one octave.
    const int pitch = voicing[static_cast<size_t>(index % size)] + 12 * (index / size);
    // Every other note a touch softer, as a player's hand would.
    const float lilt = (e.step % 2 == 0) ? 1.0f : 0.8f;
    track.notes.push_back({span.startBeat + e.step * kStepBeats, std::max<double>(e.steps, ringSteps) * kStepBeats,
                           static_cast<double>(pitch), velocity * lilt});
  }
}

// Each hit is one step long whatever follows it, so '-' acts like a rest here.
void AddDrums(Track& track, std::string_view pattern, const Span& span, double pitch) {
  for (const PatternEvent& e : Events(pattern, TotalSteps(span)))
    track.notes.push_back({span.startBeat + e.step * kStepBeats, kStepBeats, pitch, HitVelocity(e.symbol)});
}

// `transpose` is added after the key lookup, so it shifts by exact semitones and may leave the
// scale.
void AddMelody(Track& track, const Key& key, const std::vector<MelodyNote>& melody, double startBeat, float velocity,
               float legato, int transpose) {
  for (const MelodyNote& note : melody)
    track.notes.push_back({startBeat + note.beat, note.beats * legato, static_cast<double>(key.Pitch(note.degree) + transpose),
                           velocity * note.velocity});
}

}  // namespace synth
