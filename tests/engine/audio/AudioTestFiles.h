/*
 * Writes sine tones to disk with libsndfile and measures what is read back from sound files. A
 * Tone describes what WriteTone generates; ReadWave loads a file into a Wave, and FindTones cuts
 * that Wave into loud stretches and passes each to MeasureTone. Positions travel between these
 * functions in seconds and are turned back into frame indexes with the wave's sample rate, so a
 * Wave needs a nonzero rate before it is measured.
 */
#pragma once
// Sound files for the audio tests, written with libsndfile (into a TempDir, removed afterwards).
#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/storage/TempDir.h"

namespace engine::test {

using ScratchDir = engine::testing::TempDir;

struct Tone {
  double seconds = 1.0;
  int sampleRate = 8000;
  int channels = 1;
  double frequency = 440.0;
  double amplitude = 0.5;
  int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
};

// Writes a sine tone to `file` (making its folders); fails the test if libsndfile cannot.
inline void WriteTone(const std::filesystem::path& file, const Tone& tone) {
  std::filesystem::create_directories(file.parent_path());
  SF_INFO info{};
  info.samplerate = tone.sampleRate;
  info.channels = tone.channels;
  info.format = tone.format;
  SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
  // A failed ASSERT returns from WriteTone only; the calling test carries on without the file
  // unless it checks for a fatal failure itself.
  ASSERT_NE(sf, nullptr) << file << ": " << sf_strerror(nullptr);
  // Rounds to the nearest frame, so a product just under a whole number loses none: 1.3 s at 22050
  // Hz is 28665 frames.
  const auto frames = static_cast<sf_count_t>(std::lround(tone.seconds * tone.sampleRate));
  std::vector<float> samples(static_cast<size_t>(frames) * tone.channels);
  for (sf_count_t i = 0; i < frames; ++i) {
    float value = static_cast<float>(tone.amplitude * std::sin(2.0 * M_PI * tone.frequency * i / tone.sampleRate));
    // Samples are interleaved by frame: with two channels, frame 3 fills indexes 6 and 7 with the
    // same value.
    for (int c = 0; c < tone.channels; ++c) samples[static_cast<size_t>(i * tone.channels + c)] = value;
  }
  EXPECT_EQ(sf_writef_float(sf, samples.data(), frames), frames);
  sf_close(sf);
}

// The first channel of a sound file (what a wave-file device wrote), as floats.
struct Wave {
  int sampleRate = 0;
  std::vector<float> samples;
  double Seconds() const { return sampleRate ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

inline Wave ReadWave(const std::filesystem::path& file) {
  Wave wave;
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  if (!sf) {
    ADD_FAILURE() << file << ": " << sf_strerror(nullptr);
    return wave;
  }
  std::vector<float> all(static_cast<size_t>(info.frames) * info.channels);
  sf_readf_float(sf, all.data(), info.frames);
  sf_close(sf);
  wave.sampleRate = info.samplerate;
  wave.samples.resize(static_cast<size_t>(info.frames));
  for (sf_count_t i = 0; i < info.frames; ++i) wave.samples[static_cast<size_t>(i)] = all[static_cast<size_t>(i * info.channels)];
  return wave;
}

struct ToneSpan {
  double start = 0.0;
  double seconds = 0.0;
  double peak = 0.0;
  double rms = 0.0;
  double frequency = 0.0;  // from the upward zero crossings; 0 when fewer than two
};

// Peak, RMS and frequency of the samples from `from` to `to` seconds.
inline ToneSpan MeasureTone(const Wave& wave, double from, double to) {
  const auto rate = static_cast<double>(wave.sampleRate);
  const auto first = std::max<int64_t>(0, static_cast<int64_t>(from * rate));
  const auto last = std::min<int64_t>(static_cast<int64_t>(wave.samples.size()) - 1, static_cast<int64_t>(to * rate));
  ToneSpan span{first / rate, (last - first) / rate};
  int64_t firstCrossing = -1, lastCrossing = -1;
  // Starts at -1 because the first crossing only opens the measurement. Crossings at frames 20, 40
  // and 60 make 2 cycles over 40 frames, which at 8000 Hz is 400 Hz.
  int cycles = -1;
  double sumSquares = 0.0;
  for (int64_t i = first; i <= last; ++i) {
    const float value = wave.samples[static_cast<size_t>(i)];
    span.peak = std::max(span.peak, static_cast<double>(std::abs(value)));
    sumSquares += static_cast<double>(value) * value;
    // A crossing needs a negative sample before it, and the first sample of the span has no
    // predecessor inside it.
    if (i == first || wave.samples[static_cast<size_t>(i - 1)] >= 0.0f || value < 0.0f) continue;
    if (firstCrossing < 0) firstCrossing = i;
    lastCrossing = i;
    ++cycles;
  }
  // Both ends are inclusive, hence the + 1; an empty range leaves the RMS at 0.
  if (last >= first) span.rms = std::sqrt(sumSquares / static_cast<double>(last - first + 1));
  if (cycles > 0) span.frequency = cycles * rate / static_cast<double>(lastCrossing - firstCrossing);
  return span;
}

// The non-silent spans (louder than `threshold`, split at quiet gaps longer than `gap` seconds).
inline std::vector<ToneSpan> FindTones(const Wave& wave, float threshold = 0.02f, double gap = 0.02) {
  std::vector<ToneSpan> spans;
  const auto rate = static_cast<double>(wave.sampleRate);
  const auto gapFrames = static_cast<int64_t>(gap * rate);
  int64_t first = -1, last = -1;
  for (int64_t i = 0; i < static_cast<int64_t>(wave.samples.size()); ++i) {
    // A tone dips below the threshold around each zero crossing, so a quiet sample alone ends
    // nothing; only the distance between loud samples does, 160 frames at 8000 Hz by default.
    if (std::abs(wave.samples[static_cast<size_t>(i)]) <= threshold) continue;
    if (first >= 0 && i - last > gapFrames) {
      spans.push_back(MeasureTone(wave, first / rate, last / rate));
      first = -1;
    }
    if (first < 0) first = i;
    last = i;
  }
  // A tone that lasts until the end of the file has no later loud sample to close it, so it is
  // added here.
  if (first >= 0) spans.push_back(MeasureTone(wave, first / rate, last / rate));
  return spans;
}

}  // namespace engine::test
