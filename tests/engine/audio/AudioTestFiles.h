#pragma once
// Sound files for the audio tests, written with libsndfile into a scratch folder that is removed afterwards.
#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::test {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tiltscape-audio-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a scratch folder";
    _path = pattern;
  }
  ~ScratchDir() {
    std::error_code error;
    std::filesystem::remove_all(_path, error);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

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
  ASSERT_NE(sf, nullptr) << file << ": " << sf_strerror(nullptr);
  const auto frames = static_cast<sf_count_t>(std::lround(tone.seconds * tone.sampleRate));
  std::vector<float> samples(static_cast<size_t>(frames) * tone.channels);
  for (sf_count_t i = 0; i < frames; ++i) {
    float value = static_cast<float>(tone.amplitude * std::sin(2.0 * M_PI * tone.frequency * i / tone.sampleRate));
    for (int c = 0; c < tone.channels; ++c) samples[static_cast<size_t>(i * tone.channels + c)] = value;
  }
  EXPECT_EQ(sf_writef_float(sf, samples.data(), frames), frames);
  sf_close(sf);
}

}  // namespace engine::test
