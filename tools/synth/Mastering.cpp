/*
 * Finishes a whole clip in place. Master runs the steps in a fixed order: centring, optional
 * saturation, fades unless the clip loops, and the peak scaling last because the steps before it
 * change the peak. Scaling measures the entire signal, so a clip cannot be mastered piece by
 * piece.
 */
#include "Mastering.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

void RemoveOffset(Signal& signal) {
  if (signal.empty()) return;
  double sum = 0.0;
  for (const float v : signal) sum += v;
  const auto mean = static_cast<float>(sum / static_cast<double>(signal.size()));
  for (float& v : signal) v -= mean;
}

void Scale(Signal& signal, float targetPeak) {
  const float peak = Peak(signal);
  if (peak <= 0.0f) return;
  const float gain = targetPeak / peak;
  for (float& v : signal) v *= gain;
}

// Raised-cosine fades: smooth at both ends, so a cut never clicks.
void Fade(Signal& signal, double inSeconds, double outSeconds, double sampleRate) {
  // Half the length at most, so the two fades of a short clip never overlap.
  const size_t fadeIn = std::min(signal.size() / 2, SamplesOf(inSeconds, sampleRate));
  const size_t fadeOut = std::min(signal.size() / 2, SamplesOf(outSeconds, sampleRate));
  for (size_t i = 0; i < fadeIn; ++i)
    signal[i] *= static_cast<float>(0.5 - 0.5 * std::cos(3.141592653589793 * i / fadeIn));
  for (size_t i = 0; i < fadeOut; ++i)
    signal[signal.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(3.141592653589793 * i / fadeOut));
}

}  // namespace

void Master(Signal& signal, const MasterSettings& settings) {
  RemoveOffset(signal);
  if (settings.saturation > 0.0f) {
    // Full scale first, so the drive bends loud and quiet renders alike; norm then brings tanh's
    // top back to 1.
    Scale(signal, 1.0f);
    const float drive = settings.saturation;
    const float norm = 1.0f / std::tanh(drive);
    for (float& v : signal) v = std::tanh(drive * v) * norm;
    // Saturating an uneven wave shifts its mean again.
    RemoveOffset(signal);
  }
  if (!settings.loop) Fade(signal, settings.fadeInSeconds, settings.fadeOutSeconds, settings.sampleRate);
  Scale(signal, std::pow(10.0f, settings.peakDb / 20.0f));
}

}  // namespace synth
