/*
 * Composes seeded melodies bar by bar as scale degrees. Phrase writes four bars with Motif, Move
 * and Cadence; Period extends an open phrase by four more that end resolved. Each bar maker refers
 * to _last and leaves its final degree there, which joins the bars, so they must be made in
 * playing order. They also share one random generator, so adding or reordering a draw changes the
 * rest of the tune. Bars count beats from their own start until Append shifts them into place.
 */
#include "MelodyWriter.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace synth {
namespace {
constexpr int kStepsPerBeat = 4;

void Append(std::vector<MelodyNote>& out, const std::vector<MelodyNote>& bar, double offset) {
  for (MelodyNote note : bar) {
    note.beat += offset;
    out.push_back(note);
  }
}
}  // namespace

// The tune starts mid-range: 0 to 9 gives degree 4.
MelodyWriter::MelodyWriter(const Key& key, MelodyStyle style, uint64_t seed)
    : _key(key), _style(std::move(style)), _rng(seed), _last((_style.low + _style.high) / 2) {
  assert(!_style.rhythms.empty() && !_style.cadence.empty() && "a melody style needs rhythms and a cadence");
}

// The cadence's length sets the bar length, so the rhythms should span as many steps. The motif
// and answer are kept for Period to reuse.
std::vector<MelodyNote> MelodyWriter::Phrase(const Progression& chords, bool resolve) {
  assert(chords.size() >= 4);
  const double barBeats = static_cast<double>(_style.cadence.size()) * kStepBeats;
  std::vector<MelodyNote> out;
  _motif = Motif(PickRhythm(), chords[0]);
  Append(out, _motif, 0.0);
  _answer = Motif(PickRhythm(), chords[1]);
  Append(out, _answer, barBeats);
  Append(out, Move(_motif, chords[2]), 2.0 * barBeats);
  Append(out, Cadence(chords[3], resolve), 3.0 * barBeats);
  return out;
}

std::vector<MelodyNote> MelodyWriter::Period(const Progression& chords) {
  assert(chords.size() >= 8);
  const double barBeats = static_cast<double>(_style.cadence.size()) * kStepBeats;
  std::vector<MelodyNote> out = Phrase(chords, false);
  const Bar motif = _motif;
  const Bar answer = _answer;
  // Goes back to where the first phrase began, so Move scores shifts around the opening rather
  // than the cadence.
  _last = motif.front().degree;
  Append(out, Move(motif, chords[4]), 4.0 * barBeats);
  Append(out, _rng.Chance(0.5f) ? Move(answer, chords[5]) : Motif(PickRhythm(), chords[5]), 5.0 * barBeats);
  Append(out, Motif(PickRhythm(), chords[6]), 6.0 * barBeats);
  Append(out, Cadence(chords[7], true), 7.0 * barBeats);
  return out;
}

// A hold lengthens a note only while it directly follows it; otherwise it counts as rest. "x--.-x"
// gives a note of three steps at 0 and one of one step at 5.
std::vector<MelodyWriter::Onset> MelodyWriter::Parse(const std::string& rhythm) const {
  std::vector<Onset> onsets;
  for (int step = 0; step < static_cast<int>(rhythm.size()); ++step) {
    const char c = rhythm[step];
    if (c == 'x') {
      onsets.push_back({step, 1});
    } else if (c == '-' && !onsets.empty() && onsets.back().step + onsets.back().steps == step) {
      ++onsets.back().steps;
    }
  }
  return onsets;
}

// Steps 0 and 8 of a sixteen-step bar.
bool MelodyWriter::Strong(int step) const { return step % (2 * kStepsPerBeat) == 0; }

const std::string& MelodyWriter::PickRhythm() {
  return _style.rhythms[static_cast<size_t>(_rng.Below(static_cast<int>(_style.rhythms.size())))];
}

// Searches outwards up to six degrees, trying above before below, and returns the clamped start if
// no chord tone lies in range.
int MelodyWriter::NearestChordTone(int around, int chord) const {
  for (int distance = 0; distance < 7; ++distance) {
    for (const int sign : {1, -1}) {
      const int degree = around + sign * distance;
      if (degree >= _style.low && degree <= _style.high && _key.IsChordTone(degree, chord)) return degree;
    }
  }
  return std::clamp(around, _style.low, _style.high);
}

// Walks through the rhythm from _last: strong steps land on chord tones, the rest move by step or
// leap, mostly along _direction, which carries over into the next bar.
MelodyWriter::Bar MelodyWriter::Motif(const std::string& rhythm, int chord) {
  Bar bar;
  int degree = _last;
  const std::vector<Onset> onsets = Parse(rhythm);
  for (size_t j = 0; j < onsets.size(); ++j) {
    const Onset& onset = onsets[j];
    const bool strong = Strong(onset.step);
    if (j == 0) {
      degree = NearestChordTone(_last + (_rng.Chance(0.5f) ? _direction : 0), chord);
    } else if (strong) {
      // Lands on a chord tone, moving on in the melody's direction rather than repeating.
      degree = NearestChordTone(degree + 2 * _direction, chord);
    } else {
      const int size = _rng.Chance(_style.leapChance) ? 2 + _rng.Below(2) : 1;
      const int sign = _rng.Chance(0.75f) ? _direction : -_direction;
      degree += sign * size;
    }
    // Bounces off the range limit: with a top of 9, a higher note becomes 9 or 8 and the line
    // turns downwards.
    if (degree > _style.high) {
      degree = _style.high - _rng.Below(2);
      _direction = -1;
    } else if (degree < _style.low) {
      degree = _style.low + _rng.Below(2);
      _direction = 1;
    } else if (_rng.Chance(0.18f)) {
      _direction = -_direction;
    }
    const float velocity = strong ? 0.95f : 0.72f + 0.15f * _rng.Uniform();
    bar.push_back({onset.step * kStepBeats, onset.steps * kStepBeats, degree, velocity});
  }
  if (!bar.empty()) _last = bar.back().degree;
  return bar;
}

MelodyWriter::Bar MelodyWriter::Move(const Bar& motif, int chord) {
  // Shifts the motif along the scale to where most of its strong notes fall on the new chord, preferring
  // small moves and staying near where the tune just was.
  int bestShift = 0;
  double bestScore = -1e9;
  // Worked score: a shift of +2 that puts two strong notes on the chord, with all notes in range
  // and the first one degree from _last, earns -1.6 + 8 - 0.4 = 6.
  for (int shift = -4; shift <= 4; ++shift) {
    double score = -std::abs(shift) * 0.8;
    for (size_t j = 0; j < motif.size(); ++j) {
      const int degree = motif[j].degree + shift;
      if (degree < _style.low || degree > _style.high) score -= 50.0;
      const bool strong = j == 0 || Strong(static_cast<int>(motif[j].beat / kStepBeats + 0.5));
      if (strong && _key.IsChordTone(degree, chord)) score += 4.0;
    }
    if (!motif.empty()) score -= 0.4 * std::abs(motif.front().degree + shift - _last);
    // Ties keep the lower shift, which was tried first.
    if (score > bestScore) {
      bestScore = score;
      bestShift = shift;
    }
  }
  Bar moved = motif;
  for (MelodyNote& note : moved) note.degree += bestShift;
  if (!moved.empty()) _last = moved.back().degree;
  return moved;
}

MelodyWriter::Bar MelodyWriter::Cadence(int chord, bool resolve) {
  int target;
  if (resolve) {
    // Without the tonic in the chord, the root is the resting place.
    target = _key.IsChordTone(0, chord) ? 0 : chord;
  } else {
    // An open ending rests on a chord tone other than the tonic.
    target = WrapIndex(chord + 2, 7) != 0 ? chord + 2 : chord + 4;
  }
  // The landing degree of that class nearest to where the melody is.
  const int cls = WrapIndex(target, 7);
  // Stays on _last if no such degree is in range.
  int landing = _last;
  for (int distance = 0; distance < 7; ++distance) {
    if (WrapIndex(_last + distance, 7) == cls && _last + distance <= _style.high) {
      landing = _last + distance;
      break;
    }
    if (WrapIndex(_last - distance, 7) == cls && _last - distance >= _style.low) {
      landing = _last - distance;
      break;
    }
  }
  const std::vector<Onset> onsets = Parse(_style.cadence);
  Bar bar;
  const int approach = static_cast<int>(onsets.size()) - 1;
  const int sign = _last >= landing ? 1 : -1;
  for (size_t j = 0; j < onsets.size(); ++j) {
    // Steps into the landing from the side the melody comes from.
    const int remaining = approach - static_cast<int>(j);
    // Five onsets lie 3, 3, 2, 1 and 0 degrees from the landing.
    const int degree = landing + sign * std::min(remaining, 3);
    const float velocity = j + 1 == onsets.size() ? 0.9f : 0.8f;
    bar.push_back({onsets[j].step * kStepBeats, onsets[j].steps * kStepBeats, degree, velocity});
  }
  _last = landing;
  return bar;
}

}  // namespace synth
