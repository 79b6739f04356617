// Celebrations: the fanfare when the ball reaches the exit, and the fireworks of the end-of-game screen.
#include <cmath>
#include <vector>

#include "EffectScore.h"
#include "Oscillator.h"
#include "Patches.h"
#include "ScoreRenderer.h"
#include "Sfx.h"
#include "Svf.h"
#include "Theory.h"

namespace synth {
namespace {

// The deep thump of a shell bursting: low noise and a falling sine.
void AddBoom(Signal& out, size_t start, float gain, Rng& rng) {
  const size_t length = SamplesOf(1.2, kEffectRate);
  if (out.size() < start + length) out.resize(start + length, 0.0f);
  Svf low;
  low.SetCutoff(260.0, 0.8, kEffectRate);
  double phase = 0.0;
  for (size_t i = 0; i < length; ++i) {
    const double t = i / kEffectRate;
    phase += (40.0 + 60.0 * std::exp(-t / 0.08)) / kEffectRate;
    const double attack = std::fmin(1.0, t / 0.002);
    const float rumble = low.Process(rng.Bipolar()).low * 2.2f * static_cast<float>(std::exp(-t / 0.32));
    const float thump = Sine(phase) * static_cast<float>(std::exp(-t / 0.18));
    out[start + i] += (rumble + thump) * static_cast<float>(attack) * gain;
  }
}

// Crackle: short bright pops, dense right after the burst and thinning out.
void AddCrackle(Signal& out, size_t start, double seconds, double popsPerSecond, double brightness, float gain, Rng& rng) {
  double t = 0.0;
  while (t < seconds) {
    const double rate = popsPerSecond * std::exp(-t / (seconds * 0.45));
    t += -std::log(1.0 - 0.999 * rng.Uniform()) / std::fmax(rate, 1.0);
    if (t >= seconds) break;
    const size_t begin = start + SamplesOf(t, kEffectRate);
    const size_t length = SamplesOf(0.004 + 0.006 * rng.Uniform(), kEffectRate);
    if (out.size() < begin + length) out.resize(begin + length, 0.0f);
    Svf band;
    band.SetCutoff(brightness * (0.5 + rng.Uniform()), 1.5, kEffectRate);
    const float level = gain * (0.3f + 0.7f * rng.Uniform()) * static_cast<float>(1.0 - 0.7 * t / seconds);
    for (size_t i = 0; i < length; ++i) {
      const float window = static_cast<float>(std::exp(-static_cast<double>(i) / (0.3 * length)));
      out[begin + i] += band.Process(rng.Bipolar()).band * window * level;
    }
  }
}

// The rising whistle of a shell going up.
void AddWhistle(Signal& out, double seconds, float gain, Rng& rng) {
  const size_t length = SamplesOf(seconds, kEffectRate);
  if (out.size() < length) out.resize(length, 0.0f);
  Svf hiss;
  hiss.SetCutoff(4000.0, 1.0, kEffectRate);
  double phase = 0.0;
  for (size_t i = 0; i < length; ++i) {
    const double x = static_cast<double>(i) / length;
    phase += (900.0 * std::pow(2.9, x) + 25.0 * Sine(x * 9.0)) / kEffectRate;
    const double envelope = std::sin(3.141592653589793 * std::fmin(1.0, x * 1.1)) * (0.4 + 0.6 * x);
    out[i] += (Sine(phase) * 0.5f + hiss.Process(rng.Bipolar()).band * 0.25f) * static_cast<float>(envelope) * gain;
  }
}

}  // namespace

Signal ExitFanfare(int variant) {
  // A brass fanfare: a quick pickup into a held major chord, with a timpani hit, a cymbal and a bell on top.
  Score score = EffectScore(variant == 0 ? "exit0" : "exit1", 1.9);
  Instrument horns = patches::Brass();
  horns.patch.amp.attack = 0.012f;  // quick enough for the short pickup notes to speak
  Track& brass = score.Add("brass", horns, 0.55f);
  brass.reverbSend = 0.35f;
  Track& bell = score.Add("bell", patches::Bell(), 0.25f);
  bell.reverbSend = 0.4f;
  Track& timpani = score.Add("timpani", patches::Kit(Drum::Tom), 0.7f);
  Track& cymbal = score.Add("cymbal", patches::Kit(Drum::Crash), 0.12f);
  double hit;
  if (variant == 0) {
    // C major: G C E, then the chord.
    hit = 0.3;
    brass.notes = {{0.0, 0.09, 67.0, 1.0f}, {0.1, 0.09, 72.0, 1.0f}, {0.2, 0.09, 76.0, 1.0f},
                   {hit, 1.0, 79.0, 1.0f}, {hit, 1.0, 76.0, 0.8f}, {hit, 1.0, 72.0, 0.8f}, {hit, 1.0, 60.0, 0.7f}};
    bell.notes = {{hit, 0.5, 84.0, 1.0f}};
    timpani.notes = {{hit, 0.3, 43.0, 1.0f}};
  } else {
    // D major: A A-D, then the chord.
    hit = 0.42;
    brass.notes = {{0.0, 0.14, 69.0, 1.0f}, {0.18, 0.07, 69.0, 0.9f}, {0.27, 0.12, 74.0, 1.0f},
                   {hit, 1.0, 78.0, 1.0f}, {hit, 1.0, 74.0, 0.8f}, {hit, 1.0, 69.0, 0.8f}, {hit, 1.0, 62.0, 0.7f}};
    bell.notes = {{hit, 0.5, 86.0, 1.0f}, {hit + 0.12, 0.5, 90.0, 0.6f}};
    timpani.notes = {{0.0, 0.2, 45.0, 0.45f}, {hit, 0.3, 38.0, 1.0f}};
  }
  // The pickup doubled in octaves, so it leads into the chord instead of hiding under it.
  const std::vector<Note> melody = brass.notes;
  for (const Note& note : melody) {
    if (note.beat >= hit) continue;
    brass.notes.push_back({note.beat, note.beats, note.pitch - 12.0, note.velocity * 0.8f});
    bell.notes.push_back({note.beat, note.beats, note.pitch + 12.0, note.velocity * 0.6f});
  }
  cymbal.notes = {{hit, 1.0, 60.0, 0.9f}};
  return RenderScore(score);
}

Signal Fireworks(int variant) {
  Rng rng(SeedFromName(variant == 0 ? "fireworks0" : "fireworks1"));
  Signal out;
  if (variant == 0) {
    // A close burst: boom and a dense, warm crackle.
    AddBoom(out, 0, 1.0f, rng);
    AddCrackle(out, SamplesOf(0.12, kEffectRate), 2.0, 260.0, 3000.0, 0.55f, rng);
  } else {
    // A shell whistling up, then a higher burst and a long glittering crackle.
    const double rise = 0.6;
    AddWhistle(out, rise, 0.35f, rng);
    AddBoom(out, SamplesOf(rise, kEffectRate), 0.8f, rng);
    AddCrackle(out, SamplesOf(rise + 0.1, kEffectRate), 2.2, 180.0, 6000.0, 0.5f, rng);
  }
  AddRoom(out, kEffectRate, 0.7f, 0.8f, 0.5);
  return out;
}

}  // namespace synth
