#include "ScoreRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "FeedbackDelay.h"
#include "OnePole.h"
#include "Reverb.h"
#include "Theory.h"
#include "Voice.h"

namespace synth {
namespace {

constexpr double kDuckAttack = 0.004;
constexpr double kDuckRelease = 0.13;
constexpr double kMasterHighPassHz = 28.0;
// Share of the echoes that also goes into the reverb.
constexpr float kDelayIntoReverb = 0.4f;

// A few takes of each drum sound (by pitch), rendered once and replayed at each hit's velocity.
class DrumTakes {
public:
  DrumTakes(Drum drum, double sampleRate) : _drum(drum), _sampleRate(sampleRate) {}

  const Signal& Take(double frequency, Rng& rng) {
    std::vector<Signal>& takes = _takes[static_cast<long long>(std::lround(frequency * 16.0))];
    if (takes.empty()) {
      for (int k = 0; k < kTakes; ++k) {
        takes.emplace_back();
        RenderDrum(_drum, frequency, 1.0f, _sampleRate, rng, takes.back(), 0);
      }
    }
    return takes[static_cast<size_t>(rng.Below(kTakes))];
  }

private:
  static constexpr int kTakes = 4;
  Drum _drum;
  double _sampleRate;
  std::map<long long, std::vector<Signal>> _takes;
};

void RenderTrack(const Score& score, const Track& track, Signal& out) {
  const double sr = score.sampleRate;
  const double spb = score.SecondsPerBeat();
  Rng rng(score.seed ^ SeedFromName(track.name));
  DrumTakes drumTakes(track.instrument.drum, sr);
  for (const Note& note : track.notes) {
    double seconds = note.beat * spb;
    if (track.humanizeSeconds > 0.0f) seconds = std::max(0.0, seconds + track.humanizeSeconds * rng.Bipolar());
    const size_t start = SamplesOf(seconds, sr);
    const NoteSound sound{MidiToHz(note.pitch), note.beats * spb, note.velocity};
    switch (track.instrument.kind) {
      case InstrumentKind::Voice: RenderVoice(track.instrument.patch, sound, sr, rng, out, start); break;
      case InstrumentKind::Pluck: RenderPluck(track.instrument.pluck, sound, sr, rng, out, start); break;
      case InstrumentKind::Drum: MixInto(out, drumTakes.Take(sound.frequency, rng), start, note.velocity); break;
    }
  }
}

// Sample positions of every kick; a loop also sees the kicks of the repeats before and after it.
std::vector<long long> KickPositions(const Score& score, size_t loopLength) {
  std::vector<long long> positions;
  const auto period = static_cast<long long>(loopLength);
  for (const Track& track : score.tracks) {
    if (track.instrument.kind != InstrumentKind::Drum || track.instrument.drum != Drum::Kick) continue;
    for (const Note& note : track.notes) {
      const auto p = static_cast<long long>(SamplesOf(note.beat * score.SecondsPerBeat(), score.sampleRate));
      positions.push_back(p);
      if (score.loop) {
        positions.push_back(p - period);
        positions.push_back(p + period);
      }
    }
  }
  std::sort(positions.begin(), positions.end());
  return positions;
}

// Each kick pulls the signal down quickly and lets it swell back.
void Duck(Signal& signal, float depth, const std::vector<long long>& kicks, double sr) {
  const auto attack = static_cast<long long>(kDuckAttack * sr);
  const auto recovery = static_cast<float>(std::exp(-1.0 / (kDuckRelease * sr)));
  size_t next = 0;
  long long last = -(1LL << 40);
  float held = 0.0f;
  for (size_t i = 0; i < signal.size(); ++i) {
    const auto now = static_cast<long long>(i);
    while (next < kicks.size() && kicks[next] <= now) last = kicks[next++];
    const long long since = now - last;
    float shape;
    if (since < attack) {
      shape = static_cast<float>(since) / static_cast<float>(attack);
      held = 1.0f;
    } else {
      shape = held;
      held *= recovery;
    }
    signal[i] *= 1.0f - depth * shape;
  }
}

// Everything past the loop's end is added back onto its start, as the next repeat would hear it.
void Fold(Signal& signal, size_t length) {
  for (size_t i = length; i < signal.size(); ++i) signal[i % length] += signal[i];
  signal.resize(length);
}

}  // namespace

Signal RenderScore(const Score& score) {
  const double sr = score.sampleRate;
  const size_t length = std::max<size_t>(1, SamplesOf(score.lengthBeats * score.SecondsPerBeat(), sr));
  const size_t total = score.loop ? length : length + SamplesOf(score.tailSeconds, sr);
  const std::vector<long long> kicks = KickPositions(score, length);

  Signal dry(total, 0.0f);
  Signal delaySend(total, 0.0f);
  Signal reverbSend(total, 0.0f);
  for (const Track& track : score.tracks) {
    Signal part;
    RenderTrack(score, track, part);
    if (track.duck > 0.0f) Duck(part, track.duck, kicks, sr);
    if (score.loop) Fold(part, length);
    part.resize(total, 0.0f);
    MixInto(dry, part, 0, track.gain);
    if (track.delaySend > 0.0f) MixInto(delaySend, part, 0, track.gain * track.delaySend);
    if (track.reverbSend > 0.0f) MixInto(reverbSend, part, 0, track.gain * track.reverbSend);
  }

  FeedbackDelay delay(SamplesOf(score.delayBeats * score.SecondsPerBeat(), sr), score.delayFeedback, 0.45f);
  Reverb reverb(sr, score.reverbRoom, score.reverbDamping);
  OnePole highPass(kMasterHighPassHz, sr);
  Signal out(total, 0.0f);
  // A loop runs the effects over two periods and keeps the second: by then their state is the one the loop
  // itself leaves behind at its end, so the echoes and the room carry across the seam.
  const int passes = score.loop ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (size_t i = 0; i < total; ++i) {
      const float echoes = delay.Process(delaySend[i]);
      const float room = reverb.Process(reverbSend[i] + echoes * kDelayIntoReverb);
      out[i] = highPass.High(dry[i] + echoes * score.delayReturn + room * score.reverbReturn);
    }
  }
  return out;
}

}  // namespace synth
