/*
 * Renders a note in short blocks and mixes it into the output. Each block first settles pitch, FM
 * depth and cutoff, then sums its sources: an FM pair or a unison stack, plus optional second
 * oscillators, sub and noise. The sum passes through the filter and the envelope, whose length
 * decides how many samples are made. Start phases and noise draw from the caller's generator, so
 * the order of notes affects the result.
 */
#include "Voice.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Svf.h"

namespace synth {
namespace {
constexpr int kMaxUnison = 6;
// Pitch, vibrato and filter move at this block rate; the oscillators run per sample.
constexpr size_t kBlock = 16;
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

void RenderVoice(const Patch& patch, const NoteSound& note, double sampleRate, Rng& rng, Signal& out, size_t start) {
  Envelope envelope(patch.amp, sampleRate, note.gateSeconds);
  const size_t length = envelope.Length();
  // Only ever grows, padding with silence, so notes already mixed in stay intact.
  if (out.size() < start + length) out.resize(start + length, 0.0f);

  const int unison = std::clamp(patch.unison, 1, kMaxUnison);
  std::array<Oscillator, kMaxUnison> first;
  std::array<Oscillator, kMaxUnison> second;
  std::array<double, kMaxUnison> spread{};
  for (int u = 0; u < unison; ++u) {
    // Spreads the voices evenly around the pitch: 3 voices at 20 cents sit at -10, 0 and +10. A
    // single voice is handled apart because unison - 1 would be zero.
    const double cents = unison == 1 ? 0.0 : patch.detuneCents * (static_cast<double>(u) / (unison - 1) - 0.5);
    spread[u] = std::exp2(cents / 1200.0);
    first[u] = Oscillator(patch.wave, rng.Uniform(), patch.pulseWidth);
    second[u] = Oscillator(patch.wave2, rng.Uniform(), patch.pulseWidth);
  }
  // Voices with random phases add in power rather than amplitude, so the square root keeps
  // loudness about level as the count changes.
  const float unisonGain = 1.0f / std::sqrt(static_cast<float>(unison));
  const double secondRatio = std::exp2(patch.semitones2 / 12.0);
  Oscillator sub(Wave::Sine);
  double carrier = 0.0;
  double modulator = 0.0;
  const bool fm = patch.fmIndex > 0.0f;
  const bool filtered = patch.cutoff > 0.0f;
  // A keyTrack of 0 leaves the cutoff fixed; 1 moves it in proportion to the note's frequency.
  const double keyFactor = std::pow(note.frequency / 261.6, patch.keyTrack);
  Svf filter;
  float lastNoise = 0.0f;

  const double dt = 1.0 / sampleRate;
  const float amplitude = note.velocity * patch.gain;
  for (size_t blockStart = 0; blockStart < length; blockStart += kBlock) {
    const double t = blockStart * dt;
    // The pitch starts glideSemitones away and decays towards the note; the floor on the time
    // avoids dividing by zero.
    double semis = patch.glideSemitones * std::exp(-t / std::max(1e-4f, patch.glideTime));
    if (patch.vibratoCents > 0.0f) {
      const double fadeIn = std::clamp((t - patch.vibratoDelay) / 0.3, 0.0, 1.0);
      semis += fadeIn * patch.vibratoCents / 100.0 * Sine(patch.vibratoHz * t);
    }
    const double increment = note.frequency * std::exp2(semis / 12.0) * dt;
    // Phase is counted in cycles, so the index is divided by two pi. Depth falls from fmIndex
    // towards fmIndex * fmSustain.
    const float fmDepth = fm ? static_cast<float>(patch.fmIndex *
                                                  (patch.fmSustain + (1.0f - patch.fmSustain) *
                                                                         std::exp(-t / std::max(1e-3f, patch.fmDecay))) /
                                                  kTwoPi)
                             : 0.0f;
    if (filtered) {
      const double env = std::exp(-t / std::max(1e-3f, patch.filterDecay));
      filter.SetCutoff(patch.cutoff * keyFactor * std::exp2(patch.filterEnvOctaves * env), patch.resonance, sampleRate);
    }
    const double modulatorIncrement = increment * patch.fmRatio;
    const size_t count = std::min(length - blockStart, kBlock);
    float block[kBlock] = {};
    if (fm) {
      for (size_t i = 0; i < count; ++i) {
        block[i] = Sine(carrier + fmDepth * SineOfUnit(modulator));
        carrier += increment;
        modulator += modulatorIncrement;
        if (carrier >= 1.0) carrier -= 1.0;
        while (modulator >= 1.0) modulator -= 1.0;
      }
    } else {
      for (int u = 0; u < unison; ++u) first[u].AddBlock(block, count, increment * spread[u], unisonGain);
    }
    if (patch.mix2 > 0.0f)
      for (int u = 0; u < unison; ++u)
        second[u].AddBlock(block, count, increment * spread[u] * secondRatio, patch.mix2 * unisonGain);
    // Half the increment puts the sine an octave below the note.
    if (patch.sub > 0.0f) sub.AddBlock(block, count, increment * 0.5, patch.sub);
    if (patch.noise > 0.0f) {
      for (size_t i = 0; i < count; ++i) {
        // Slightly smoothed noise sits better under a tone than raw white noise.
        lastNoise = 0.5f * lastNoise + 0.5f * rng.Bipolar();
        block[i] += patch.noise * lastNoise;
      }
    }
    // The filter's state carries over between blocks, so block edges don't restart it.
    if (filtered)
      for (size_t i = 0; i < count; ++i) block[i] = filter.Process(block[i]).low;
    float* target = out.data() + start + blockStart;
    // The envelope advances once per sample, so this must stay its only reader.
    for (size_t i = 0; i < count; ++i) target[i] += block[i] * envelope.Next() * amplitude;
  }
}

}  // namespace synth
