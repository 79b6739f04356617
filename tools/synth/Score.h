#pragma once
// A piece as data: tracks of timed notes for an instrument each, plus the tempo and the shared effects.
// The composition code fills it; ScoreRenderer turns it into samples.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Drums.h"
#include "Patch.h"
#include "Pluck.h"

namespace synth {

struct Note {
  double beat;     // start, in beats from the beginning of the piece
  double beats;    // held length in beats
  double pitch;    // MIDI pitch (drums other than toms ignore it)
  float velocity;  // 0..1
};

enum class InstrumentKind { Voice, Pluck, Drum };

struct Instrument {
  InstrumentKind kind = InstrumentKind::Voice;
  Patch patch;
  PluckTone pluck;
  Drum drum = Drum::Kick;
};

struct Track {
  std::string name;
  Instrument instrument;
  std::vector<Note> notes;
  float gain = 1.0f;
  float delaySend = 0.0f;
  float reverbSend = 0.0f;
  float duck = 0.0f;             // how far the kick pushes this track down (0..1), the pumping of dance music
  float humanizeSeconds = 0.0f;  // random timing spread, so parts do not sound machine-locked
};

struct Score {
  int sampleRate = 32000;
  double bpm = 120.0;
  double lengthBeats = 0.0;
  // A loop wraps every tail (releases, echoes, reverb) from its end onto its start, so it repeats seamlessly.
  bool loop = false;
  double tailSeconds = 3.0;  // room left after the last bar for what still rings (not for loops)
  float reverbRoom = 0.75f;
  float reverbDamping = 0.4f;
  float reverbReturn = 1.0f;
  double delayBeats = 0.75;
  float delayFeedback = 0.35f;
  float delayReturn = 1.0f;
  uint64_t seed = 1;
  std::deque<Track> tracks;  // a deque, so a Track& from Add stays valid while more are added

  double SecondsPerBeat() const { return 60.0 / bpm; }
  Track& Add(std::string name, const Instrument& instrument, float gain);
};

}  // namespace synth
