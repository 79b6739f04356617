#pragma once
// Reads a sound file (WAV or OGG/Vorbis, through libsndfile) into 16-bit interleaved samples.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::detail {

struct ClipFileData {
  int64_t frames = 0;
  int sampleRate = 0;
  int channels = 0;
  // Interleaved, frames * channels values; left empty when only the header was asked for.
  std::vector<int16_t> samples;
};

// Fills `out` and returns an empty string, or returns what is wrong with the file. Mono and stereo only
// (the device takes nothing else). With readSamples false only the header is read.
std::string ReadClipFile(const std::filesystem::path& file, bool readSamples, ClipFileData& out);

}  // namespace engine::detail
