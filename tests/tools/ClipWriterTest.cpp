// The synthesiser's clip writer: a file of the asked format that reads back with every frame, close to
// what was written, and nothing (not even a partial file) where it cannot write.
#include "tools/synth/ClipWriter.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/storage/TempDir.h"

namespace {

// A 440 Hz tone that swells and fades twice a second: well inside what Vorbis keeps.
synth::Signal Tone(size_t frames, int sampleRate) {
  synth::Signal signal(frames);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    signal[i] = static_cast<float>(0.6 * std::sin(2.0 * M_PI * 440.0 * t) * (0.6 + 0.4 * std::sin(2.0 * M_PI * 2.0 * t)));
  }
  return signal;
}

TEST(ClipWriter, WritesEveryFrameInTheFormatCloseToTheSignal) {
  engine::testing::TempDir dir;
  const struct {
    synth::ClipFormat format;
    int sfFormat;
    double noise;  // coding noise allowed, as a share of the signal's energy
  } formats[] = {
      {synth::ClipFormat::Wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1e-8},
      {synth::ClipFormat::OggVorbis, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.01},
  };
  const int rate = 44100;
  for (const auto& f : formats) {
    // A tiny clip, one that ends mid-page, and one of a song's length (it crashed the Vorbis encoder
    // when it went in as one write).
    for (const size_t frames : {size_t{1}, size_t{1000}, size_t{120 * rate + 321}}) {
      SCOPED_TRACE(std::string(synth::Extension(f.format)) + ", " + std::to_string(frames) + " frames");
      const synth::Signal signal = Tone(frames, rate);
      const std::filesystem::path path = dir.Path() / ("clip" + std::to_string(frames) + synth::Extension(f.format));
      std::string error;
      ASSERT_TRUE(synth::WriteClip(path, signal, rate, f.format, error)) << error;
      EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));

      SF_INFO info{};
      SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
      ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
      EXPECT_EQ(info.format, f.sfFormat);
      EXPECT_EQ(info.channels, 1);
      EXPECT_EQ(info.samplerate, rate);
      EXPECT_EQ(info.frames, static_cast<sf_count_t>(frames));
      std::vector<float> back(frames + 4096);
      const sf_count_t read = sf_readf_float(file, back.data(), static_cast<sf_count_t>(back.size()));
      sf_close(file);
      ASSERT_EQ(read, static_cast<sf_count_t>(frames));
      if (frames < 1000) continue;
      double noise = 0.0, energy = 0.0;
      for (size_t i = 0; i < frames; ++i) {
        noise += (back[i] - signal[i]) * (back[i] - signal[i]);
        energy += signal[i] * signal[i];
      }
      EXPECT_LT(noise, f.noise * energy);
    }
  }
}

TEST(ClipWriter, NamesTheFileAndLeavesNothingWhenItCannotWrite) {
  engine::testing::TempDir dir;
  const std::filesystem::path path = dir.Path() / "missing-folder" / "clip.ogg";
  std::string error;
  EXPECT_FALSE(synth::WriteClip(path, Tone(100, 8000), 8000, synth::ClipFormat::OggVorbis, error));
  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
}

}  // namespace
