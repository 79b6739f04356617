// Interface sounds: button taps, the score calculator's counting loop and its closing ding, and the jingle
// that announces a rewarded video.
#include <cmath>

#include "EffectScore.h"
#include "Oscillator.h"
#include "OnePole.h"
#include "Patches.h"
#include "ScoreRenderer.h"
#include "Sfx.h"
#include "Theory.h"

namespace synth {
namespace {

// A short pitched blip with a noise transient: the body of taps and counter ticks.
struct Blip {
  double frequency;
  double drop;        // extra pitch at the very start, as a fraction of the frequency
  double fmRatio;     // 0 = pure sine
  double fmIndex;
  double decay;       // seconds
  float click;        // level of the noise transient
};

void AddBlip(Signal& out, size_t start, const Blip& blip, float gain, Rng& rng) {
  const size_t length = SamplesOf(blip.decay * 7.0, kEffectRate);
  if (out.size() < start + length) out.resize(start + length, 0.0f);
  OnePole highPass(2500.0, kEffectRate);
  double carrier = 0.0;
  double modulator = 0.0;
  const size_t rise = SamplesOf(0.0006, kEffectRate);
  for (size_t i = 0; i < length; ++i) {
    const double t = i / kEffectRate;
    const double frequency = blip.frequency * (1.0 + blip.drop * std::exp(-t / 0.004));
    const double depth = blip.fmIndex * std::exp(-t / (blip.decay * 0.5)) / 6.283185307179586;
    const float tone = Sine(carrier + (blip.fmRatio > 0.0 ? depth * Sine(modulator) : 0.0));
    carrier += frequency / kEffectRate;
    modulator += frequency * blip.fmRatio / kEffectRate;
    const float noise = highPass.High(rng.Bipolar()) * blip.click * static_cast<float>(std::exp(-t / 0.0015));
    const float attack = i < rise ? static_cast<float>(i) / static_cast<float>(rise) : 1.0f;
    out[start + i] += (tone * static_cast<float>(std::exp(-t / blip.decay)) + noise) * attack * gain;
  }
}

}  // namespace

Signal TapFeedback(int variant) {
  Rng rng(SeedFromName(variant == 0 ? "tap-feedback0" : "tap-feedback1"));
  Signal out;
  if (variant == 0) {
    // A glassy click.
    AddBlip(out, 0, {1750.0, 0.5, 0.0, 0.0, 0.011, 0.35f}, 1.0f, rng);
  } else {
    // A softer wooden knock, lower and hollow.
    AddBlip(out, 0, {980.0, 0.3, 1.41, 2.2, 0.014, 0.25f}, 1.0f, rng);
  }
  out.resize(SamplesOf(0.08, kEffectRate), 0.0f);
  return out;
}

Signal CalculatorLoop() {
  // Eight ticks in half a second, stepping up and down like a counter running; the ticks that ring past
  // the end are folded onto the start, so the loop repeats without a seam.
  Rng rng(SeedFromName("calculator-loopable"));
  const size_t length = SamplesOf(0.5, kEffectRate);
  constexpr int kTicks = 8;
  static constexpr double kPitches[kTicks] = {84, 88, 91, 88, 86, 89, 93, 89};
  Signal out(length, 0.0f);
  for (int k = 0; k < kTicks; ++k) {
    const size_t start = length * static_cast<size_t>(k) / kTicks;
    AddBlip(out, start, {MidiToHz(kPitches[k]), 0.15, 2.0, 1.2, 0.009, 0.2f}, k % 2 == 0 ? 1.0f : 0.75f, rng);
  }
  for (size_t i = length; i < out.size(); ++i) out[i % length] += out[i];
  out.resize(length);
  return out;
}

Signal CalculatorEnd() {
  Score score = EffectScore("calculator-end", 1.6);
  Track& bell = score.Add("bell", patches::Bell(), 0.8f);
  bell.reverbSend = 0.4f;
  bell.notes = {{0.0, 0.3, 84.0, 1.0f}, {0.0, 0.3, 91.0, 0.7f}, {0.0, 0.3, 96.0, 0.4f}};
  Track& body = score.Add("body", patches::Marimba(), 0.6f);
  body.notes = {{0.0, 0.2, 72.0, 0.9f}};
  return RenderScore(score);
}

Signal RewardedVideoMessage() {
  // "Ta-da-da, ding!" in G: two quick repeated notes stepping up to a bright chord.
  Score score = EffectScore("rewarded-video-message", 1.5);
  Track& mallet = score.Add("mallet", patches::Marimba(), 0.8f);
  mallet.reverbSend = 0.3f;
  mallet.delaySend = 0.2f;
  mallet.notes = {{0.0, 0.1, 79.0, 0.8f}, {0.11, 0.1, 79.0, 0.7f}, {0.22, 0.1, 81.0, 0.85f},
                  {0.40, 0.6, 83.0, 1.0f}, {0.40, 0.6, 86.0, 0.8f}, {0.40, 0.6, 91.0, 0.7f}};
  Track& glass = score.Add("glass", patches::Bell(), 0.35f);
  glass.reverbSend = 0.5f;
  glass.notes = {{0.40, 0.4, 95.0, 0.8f}};
  Track& pad = score.Add("pad", patches::GlassPad(), 0.25f);
  pad.notes = {{0.35, 0.5, 67.0, 0.8f}, {0.35, 0.5, 71.0, 0.8f}, {0.35, 0.5, 74.0, 0.8f}};
  pad.instrument.patch.amp = {0.08f, 0.3f, 0.7f, 0.5f};
  return RenderScore(score);
}

}  // namespace synth
