#include "Pluck.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace synth {

void RenderPluck(const PluckTone& tone, const NoteSound& note, double sampleRate, Rng& rng, Signal& out, size_t start) {
  // The two-point average in the loop adds half a sample of delay.
  const double period = std::max(2.0, sampleRate / note.frequency - 0.5);
  const auto lineLength = static_cast<size_t>(std::ceil(period)) + 2;
  std::vector<float> line(lineLength, 0.0f);

  // Excitation: noise smoothed by the brightness, then centred so the string carries no offset.
  const auto burst = static_cast<size_t>(std::floor(period));
  const float smoothing = 1.0f - std::clamp(tone.brightness, 0.05f, 1.0f);
  float low = 0.0f;
  double mean = 0.0;
  for (size_t i = 0; i < burst; ++i) {
    low = low * smoothing + rng.Bipolar() * (1.0f - smoothing);
    line[i] = low;
    mean += low;
  }
  mean /= static_cast<double>(std::max<size_t>(1, burst));
  float burstPeak = 1e-6f;
  for (size_t i = 0; i < burst; ++i) {
    line[i] -= static_cast<float>(mean);
    burstPeak = std::max(burstPeak, std::fabs(line[i]));
  }
  for (size_t i = 0; i < burst; ++i) line[i] /= burstPeak;

  const double loopGain = std::pow(10.0, -3.0 / (note.frequency * std::max(0.05f, tone.ringSeconds)));
  const double releaseSeconds = 0.12;
  const size_t gate = SamplesOf(note.gateSeconds, sampleRate);
  const size_t length = std::min(SamplesOf(tone.ringSeconds, sampleRate), gate + SamplesOf(releaseSeconds, sampleRate));
  if (out.size() < start + length) out.resize(start + length, 0.0f);

  const float amplitude = note.velocity * tone.gain;
  const size_t release = SamplesOf(releaseSeconds, sampleRate);
  size_t write = burst % lineLength;
  float previous = 0.0f;
  for (size_t i = 0; i < length; ++i) {
    // Read `period` samples behind the write head, with linear interpolation for exact tuning.
    double readPosition = static_cast<double>(write) - period;
    while (readPosition < 0.0) readPosition += static_cast<double>(lineLength);
    const auto whole = static_cast<size_t>(readPosition);
    const size_t r0 = whole % lineLength;
    const size_t r1 = r0 + 1 == lineLength ? 0 : r0 + 1;
    const float frac = static_cast<float>(readPosition - static_cast<double>(whole));
    const float delayed = line[r0] + (line[r1] - line[r0]) * frac;
    const float next = static_cast<float>(0.5 * (delayed + previous) * loopGain);
    previous = delayed;
    line[write] = next;
    if (++write == lineLength) write = 0;

    // Ends the note with a short fade so a string cut off early does not click.
    float fade = 1.0f;
    if (length > release && i + release > length) fade = static_cast<float>(length - i) / static_cast<float>(release);
    out[start + i] += delayed * amplitude * fade * fade;
  }
}

}  // namespace synth
