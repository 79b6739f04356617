/*
 * Synthesises each percussion hit sample by sample and adds it into a buffer that other sounds may
 * already occupy. RenderDrum first makes the buffer long enough and then picks the drum; the drum
 * functions index it without checks, so they depend on that order. Each combines tones or noise
 * with falling envelopes, and Edge removes clicks at both ends. The caller's Rng advances with
 * every hit, so changing the order of hits changes their noise.
 */
#include "Drums.h"

#include <array>
#include <cmath>

#include "Oscillator.h"
#include "Svf.h"

namespace synth {
namespace {

// An exponential fall by a constant factor per sample: exp(-t / seconds) without a call per sample.
struct Decay {
  // After `seconds` the value has fallen to 1/e, about 0.37, not to silence.
  Decay(double seconds, double sr) : factor(static_cast<float>(std::exp(-1.0 / (seconds * sr)))) {}
  // Returns the value before lowering it, so the first sample gets the full 1.0. Call it exactly
  // once per sample, or the fall runs at the wrong speed.
  float Next() {
    const float out = value;
    value *= factor;
    return out;
  }
  float value = 1.0f;
  float factor;
};

// Shapes every hit: a 1 ms rise, then the sound, then a short fade at its fixed end.
float Edge(size_t i, size_t length, double sampleRate) {
  // At 48 kHz the rise takes 48 samples and the fall 480. Sample 0 has gain 0 and the last has
  // 1/480. `i` must stay below `length`, as the unsigned subtraction would wrap past it.
  const double rise = 0.001 * sampleRate;
  const double fall = 0.01 * sampleRate;
  float g = 1.0f;
  if (i < rise) g = static_cast<float>(i / rise);
  if (length - i < fall) g *= static_cast<float>((length - i) / fall);
  return g;
}

void Kick(float velocity, double sr, Rng& rng, Signal& out, size_t start) {
  const size_t length = SamplesOf(0.42, sr);
  double phase = 0.0;
  Decay sweep(0.032, sr);
  Decay body(0.2, sr);
  Decay click(0.002, sr);
  for (size_t i = 0; i < length; ++i) {
    // Phase is counted in cycles and accumulated, so the pitch can glide from 166 Hz down towards
    // 46 Hz without a jump in the wave.
    phase += (46.0 + 120.0 * sweep.Next()) / sr;
    const float tone = Sine(phase) * body.Next();
    const float snap = rng.Bipolar() * click.Next() * 0.25f;
    // tanh rounds off the peaks before velocity is applied, so soft and loud hits have the same
    // timbre and differ only in level.
    out[start + i] += std::tanh(1.6f * (tone + snap)) * velocity * Edge(i, length, sr);
  }
}

// A tone falling from 235 towards 175 Hz gives the drum's body, and band-passed noise gives the
// rattle. The noise decays more slowly (0.09 s against 0.05 s), so it outlasts the tone.
void Snare(float velocity, double sr, Rng& rng, Signal& out, size_t start) {
  const size_t length = SamplesOf(0.3, sr);
  Svf filter;
  filter.SetCutoff(3200.0, 0.8, sr);
  double phase = 0.0;
  Decay sweep(0.01, sr);
  Decay body(0.05, sr);
  Decay wires(0.09, sr);
  for (size_t i = 0; i < length; ++i) {
    phase += (175.0 + 60.0 * sweep.Next()) / sr;
    const float tone = Sine(phase) * body.Next() * 0.55f;
    const float rattle = filter.Process(rng.Bipolar()).band * 1.6f * wires.Next();
    out[start + i] += (tone + rattle) * velocity * Edge(i, length, sr);
  }
}

void Clap(float velocity, double sr, Rng& rng, Signal& out, size_t start) {
  const size_t length = SamplesOf(0.35, sr);
  Svf filter;
  filter.SetCutoff(1300.0, 1.4, sr);
  for (size_t i = 0; i < length; ++i) {
    // The envelope jumps back to about 1.5 at 0, 11 and 22 ms. By the second slap the first has
    // fallen to about 0.06, which keeps them apart to the ear.
    const double t = i / sr;
    // Three quick slaps, then the room's tail.
    double env = std::exp(-t / 0.12) * 0.5;
    for (const double slap : {0.0, 0.011, 0.022})
      if (t >= slap) env += std::exp(-(t - slap) / 0.004);
    out[start + i] += filter.Process(rng.Bipolar()).band * 1.8f * static_cast<float>(env) * velocity * Edge(i, length, sr);
  }
}

// Six detuned squares, the usual recipe for a metallic hat, under a band of noise.
void Metal(double decay, double seconds, float velocity, double sr, Rng& rng, Signal& out, size_t start) {
  // Multiplied by 190 Hz below, these give fundamentals from 380 to about 1560 Hz. Most are not
  // whole multiples of one another, which keeps the sum from sounding like a single note.
  static constexpr std::array<double, 6> kRatios = {2.0, 3.0, 4.16, 5.43, 6.79, 8.21};
  const size_t length = SamplesOf(seconds, sr);
  std::array<Oscillator, 6> ring;
  for (size_t k = 0; k < ring.size(); ++k) ring[k] = Oscillator(Wave::Pulse, rng.Uniform());
  Svf high;
  high.SetCutoff(7500.0, 0.9, sr);
  Svf high2;
  high2.SetCutoff(6000.0, 0.7, sr);
  Decay fall(decay, sr);
  for (size_t i = 0; i < length; ++i) {
    float metal = 0.0f;
    for (size_t k = 0; k < ring.size(); ++k) metal += ring[k].Next(kRatios[k] * 190.0 / sr);
    const float mixed = (metal * 0.12f + rng.Bipolar() * 0.7f) * 1.5f;
    // Two high-pass stages in a row cut more steeply than one. They push down the squares'
    // fundamentals and leave mainly overtones and noise.
    const float bright = high2.Process(high.Process(mixed).high).high;
    out[start + i] += bright * fall.Next() * velocity * Edge(i, length, sr);
  }
}

void Shaker(float velocity, double sr, Rng& rng, Signal& out, size_t start) {
  const size_t length = SamplesOf(0.09, sr);
  Svf filter;
  filter.SetCutoff(6500.0, 1.2, sr);
  for (size_t i = 0; i < length; ++i) {
    const double t = i / sr;
    // Rises in a straight line for 12 ms, then decays from the same value of 1, so there is no
    // step where the halves meet. The slow rise makes a swish, not a strike.
    const double env = (t < 0.012 ? t / 0.012 : std::exp(-(t - 0.012) / 0.025));
    out[start + i] += filter.Process(rng.Bipolar()).band * static_cast<float>(env) * velocity * Edge(i, length, sr);
  }
}

void Tom(double pitch, float velocity, double sr, Rng& rng, Signal& out, size_t start) {
  const size_t length = SamplesOf(0.5, sr);
  double phase = 0.0;
  Decay sweep(0.03, sr);
  Decay body(0.22, sr);
  Decay skin(0.006, sr);
  for (size_t i = 0; i < length; ++i) {
    // The sweep is a share of the pitch, so every tom bends alike: one at 100 Hz starts at 160 Hz
    // and settles towards 100.
    phase += pitch * (1.0 + 0.6 * sweep.Next()) / sr;
    out[start + i] += (Sine(phase) * body.Next() + rng.Bipolar() * skin.Next() * 0.15f) * velocity * Edge(i, length, sr);
  }
}

// A fixed 820 Hz tone and band-passed noise share one 12 ms decay. Over the 60 ms length it falls
// to under 1%, leaving little for the end fade to cut.
void Rim(float velocity, double sr, Rng& rng, Signal& out, size_t start) {
  const size_t length = SamplesOf(0.06, sr);
  Svf filter;
  filter.SetCutoff(1800.0, 4.0, sr);
  double phase = 0.0;
  Decay fall(0.012, sr);
  for (size_t i = 0; i < length; ++i) {
    phase += 820.0 / sr;
    const float knock = (Sine(phase) * 0.6f + filter.Process(rng.Bipolar()).band) * fall.Next();
    out[start + i] += knock * velocity * Edge(i, length, sr);
  }
}

}  // namespace

void RenderDrum(Drum drum, double pitch, float velocity, double sampleRate, Rng& rng, Signal& out, size_t start) {
  // Must cover the longest length used below: 2.0 s for the crash, and 0.5 s for the tom among the
  // rest. A drum made longer than this would write past the end.
  const size_t needed = start + SamplesOf(drum == Drum::Crash ? 2.0 : 0.6, sampleRate);
  // Only grows the buffer, filling with silence, so earlier hits remain and overlapping ones add
  // up.
  if (out.size() < needed) out.resize(needed, 0.0f);
  switch (drum) {
    case Drum::Kick: Kick(velocity, sampleRate, rng, out, start); break;
    case Drum::Snare: Snare(velocity, sampleRate, rng, out, start); break;
    case Drum::Clap: Clap(velocity, sampleRate, rng, out, start); break;
    case Drum::ClosedHat: Metal(0.022, 0.09, velocity, sampleRate, rng, out, start); break;
    case Drum::OpenHat: Metal(0.16, 0.45, velocity, sampleRate, rng, out, start); break;
    // The 2.0 s length has to agree with the room reserved for the crash above.
    case Drum::Crash: Metal(0.55, 2.0, velocity, sampleRate, rng, out, start); break;
    case Drum::Shaker: Shaker(velocity, sampleRate, rng, out, start); break;
    case Drum::Tom: Tom(pitch, velocity, sampleRate, rng, out, start); break;
    case Drum::Rim: Rim(velocity, sampleRate, rng, out, start); break;
  }
}

}  // namespace synth
