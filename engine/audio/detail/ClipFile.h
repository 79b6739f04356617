#pragma once
// A sound file (WAV or OGG/Vorbis, through its ClipDecoder) read as 16-bit interleaved samples: whole, or
// in chunks that wrap from the end back to the start for a looping stream.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/detail/ClipDecoder.h"

namespace engine::detail {

class ClipFile {
 public:
  ClipFile() = default;
  ClipFile(const ClipFile&) = delete;
  ClipFile& operator=(const ClipFile&) = delete;

  // Opens the file and checks its header; returns an empty string, or what is wrong with it. Mono and
  // stereo only (the device takes nothing else).
  std::string Open(const std::filesystem::path& file);
  bool IsOpen() const { return _decoder != nullptr; }

  // From the header; an Ogg's length comes from its last page, so it is exact.
  int64_t Frames() const { return _frames; }
  int SampleRate() const { return _sampleRate; }
  int Channels() const { return _channels; }

  // Decodes up to `frames` frames after the last ones read into `out` (frames * channels values). With
  // `loop` the chunk that reaches the end goes on from the start. Returns the frames read (fewer only at
  // the end of a clip that does not loop), or -1 and says why when the file stops decoding early.
  int64_t Read(int16_t* out, int64_t frames, bool loop, std::string& problem);

 private:
  std::unique_ptr<ClipDecoder> _decoder;
  int64_t _frames = 0;
  int _sampleRate = 0;
  int _channels = 0;
  int64_t _position = 0;  // the next frame Read decodes
};

struct ClipFileData {
  int64_t frames = 0;
  int sampleRate = 0;
  int channels = 0;
  // Interleaved, frames * channels values; left empty when only the header was asked for.
  std::vector<int16_t> samples;
};

// Fills `out` and returns an empty string, or returns what is wrong with the file. With readSamples false
// only the header is read.
std::string ReadClipFile(const std::filesystem::path& file, bool readSamples, ClipFileData& out);

}  // namespace engine::detail
