// Sounds of play: collecting a life, a score diamond or extra time, and losing a life.
#include <cmath>

#include "EffectScore.h"
#include "Oscillator.h"
#include "Patches.h"
#include "ScoreRenderer.h"
#include "Sfx.h"
#include "Svf.h"
#include "Theory.h"

namespace synth {
namespace {

// Tiny high sine pings scattered over `seconds`: the glitter around a pickup.
void AddGlitter(Signal& out, size_t start, double seconds, int count, double lowHz, double highHz, float gain, Rng& rng) {
  for (int g = 0; g < count; ++g) {
    const double at = seconds * std::pow(rng.Uniform(), 1.6);  // denser at the start
    const double frequency = lowHz * std::pow(highHz / lowHz, rng.Uniform());
    const size_t begin = start + SamplesOf(at, kEffectRate);
    const size_t length = SamplesOf(0.03, kEffectRate);
    if (out.size() < begin + length) out.resize(begin + length, 0.0f);
    const float level = gain * (0.4f + 0.6f * rng.Uniform()) * static_cast<float>(1.0 - at / (seconds * 1.2));
    for (size_t i = 0; i < length; ++i) {
      const double t = i / kEffectRate;
      const double window = std::sin(3.141592653589793 * i / length);
      out[begin + i] += Sine(frequency * t) * static_cast<float>(window * window) * level;
    }
  }
}
}  // namespace

Signal LifeCollect() {
  // A quick rising chime up the major chord, over a soft swell.
  Score score = EffectScore("life-collect", 1.3);
  Track& bell = score.Add("bell", patches::Bell(), 0.7f);
  bell.reverbSend = 0.45f;
  bell.delaySend = 0.2f;
  bell.notes = {{0.00, 0.15, 72.0, 0.75f}, {0.06, 0.15, 76.0, 0.8f}, {0.12, 0.15, 79.0, 0.85f}, {0.18, 0.5, 84.0, 1.0f}};
  Track& swell = score.Add("swell", patches::GlassPad(), 0.3f);
  swell.instrument.patch.amp = {0.12f, 0.3f, 0.6f, 0.6f};
  swell.notes = {{0.0, 0.4, 60.0, 0.7f}, {0.0, 0.4, 67.0, 0.7f}, {0.0, 0.4, 76.0, 0.6f}};
  Signal out = RenderScore(score);
  Rng rng(score.seed);
  AddGlitter(out, SamplesOf(0.18, kEffectRate), 0.6, 14, 3000.0, 7000.0, 0.08f, rng);
  return out;
}

Signal ScoreCollect(int variant) {
  // Sparkle: two or three bright notes leaping up, with glitter. The variants differ in notes and metal.
  Score score = EffectScore(variant == 0 ? "score-collect0" : "score-collect1", 0.6);
  Instrument sparkle = patches::Bell();
  sparkle.patch.amp = {0.001f, 0.5f, 0.0f, 0.3f};
  if (variant == 0) {
    sparkle.patch.fmRatio = 3.5f;
    Track& notes = score.Add("notes", sparkle, 0.8f);
    notes.reverbSend = 0.3f;
    notes.notes = {{0.0, 0.08, 88.0, 0.85f}, {0.06, 0.2, 95.0, 1.0f}};
  } else {
    sparkle.patch.fmRatio = 5.2f;
    sparkle.patch.fmIndex = 1.8f;
    Track& notes = score.Add("notes", sparkle, 0.8f);
    notes.reverbSend = 0.3f;
    notes.notes = {{0.0, 0.06, 86.0, 0.8f}, {0.045, 0.06, 90.0, 0.85f}, {0.09, 0.2, 93.0, 1.0f}};
  }
  Signal out = RenderScore(score);
  Rng rng(score.seed);
  AddGlitter(out, 0, 0.35, variant == 0 ? 10 : 16, 4000.0, variant == 0 ? 8000.0 : 10000.0, 0.12f, rng);
  return out;
}

Signal TimeCollect() {
  // A whoosh: noise through a band that sweeps up and back, swelling and fading, with a faint rising tone
  // and a bright glint at its crest.
  const double seconds = 0.65;
  const size_t length = SamplesOf(seconds, kEffectRate);
  Signal out(length, 0.0f);
  Rng rng(SeedFromName("time-collect"));
  Svf band;
  double tonePhase = 0.0;
  for (size_t i = 0; i < length; ++i) {
    const double x = static_cast<double>(i) / length;
    const double sweep = std::sin(3.141592653589793 * std::pow(x, 0.7));
    if (i % 16 == 0) band.SetCutoff(350.0 * std::pow(14.0, sweep), 2.5, kEffectRate);
    const double swell = std::pow(std::sin(3.141592653589793 * std::pow(x, 0.8)), 2.0);
    tonePhase += (500.0 + 900.0 * x) / kEffectRate;
    const float tone = Sine(tonePhase) * 0.06f;
    out[i] = (band.Process(rng.Bipolar()).band * 0.9f + tone) * static_cast<float>(swell);
  }
  Score glint = EffectScore("time-collect-glint", 0.4);
  Track& bell = glint.Add("bell", patches::Bell(), 0.25f);
  bell.notes = {{0.0, 0.1, 91.0, 1.0f}, {0.05, 0.1, 98.0, 0.6f}};
  MixInto(out, RenderScore(glint), SamplesOf(0.3, kEffectRate));
  AddRoom(out, kEffectRate, 0.5f, 0.6f, 0.3);
  return out;
}

Signal LifeLost(int variant) {
  if (variant == 0) {
    // One long tone sliding down two octaves with a wobble, darkening as it falls.
    const double seconds = 0.85;
    const size_t length = SamplesOf(seconds, kEffectRate);
    Signal out(length, 0.0f);
    Oscillator square(Wave::Pulse, 0.0, 0.4f);
    Oscillator saw(Wave::Saw, 0.3);
    Svf filter;
    for (size_t i = 0; i < length; ++i) {
      const double t = i / kEffectRate;
      const double x = t / seconds;
      const double pitch = 79.0 - 26.0 * x * (0.6 + 0.4 * x) + 0.35 * Sine(7.5 * t);
      const double increment = MidiToHz(pitch) / kEffectRate;
      if (i % 16 == 0) filter.SetCutoff(3500.0 * std::pow(0.15, x), 1.2, kEffectRate);
      const double attack = std::fmin(1.0, t / 0.01);
      const double fade = std::pow(1.0 - x, 1.5);
      out[i] = filter.Process(0.6f * square.Next(increment) + 0.4f * saw.Next(increment)).low *
               static_cast<float>(attack * fade);
    }
    AddRoom(out, kEffectRate, 0.4f, 0.4f, 0.25);
    return out;
  }
  // Three sad brass steps down a semitone each, the last one drooping with vibrato.
  Score score = EffectScore("life-lost1", 1.1);
  Instrument horn = patches::Brass();
  horn.patch.vibratoDelay = 0.05f;
  horn.patch.vibratoCents = 25.0f;
  Track& brass = score.Add("brass", horn, 0.8f);
  brass.reverbSend = 0.35f;
  brass.notes = {{0.0, 0.16, 67.0, 0.9f}, {0.2, 0.16, 66.0, 0.85f}, {0.4, 0.5, 65.0, 0.9f}};
  Track& low = score.Add("low", patches::SawBass(), 0.5f);
  low.notes = {{0.0, 0.16, 55.0, 0.8f}, {0.2, 0.16, 54.0, 0.8f}, {0.4, 0.5, 53.0, 0.8f}};
  return RenderScore(score);
}

}  // namespace synth
