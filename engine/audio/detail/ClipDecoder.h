#pragma once
// The decoder under ClipFile: libsndfile natively (SndfileDecoder.cpp); in the browser, which has no
// libsndfile, a reader of the game's own clips, 16-bit PCM WAV and Ogg Vorbis (BrowserDecoder.cpp).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine::detail {

class ClipDecoder {
 public:
  // The platform's decoder of the file, its header read; null with `problem` saying why it cannot be read.
  static std::unique_ptr<ClipDecoder> Open(const std::filesystem::path& file, std::string& problem);
  virtual ~ClipDecoder() = default;

  int64_t frames() const { return _frames; }
  int sampleRate() const { return _sampleRate; }
  int channels() const { return _channels; }

  // Back to the first frame. False with `problem` set when the file cannot be read again.
  virtual bool Rewind(std::string& problem) = 0;
  // Decodes up to `frames` frames into `out` (frames * channels values). Returns the frames decoded; 0
  // when it stops early, with `problem` saying why where the decoder knows.
  virtual int64_t Decode(int16_t* out, int64_t frames, std::string& problem) = 0;

 protected:
  int64_t _frames = 0;
  int _sampleRate = 0;
  int _channels = 0;
};

// The browser's decoder, as Open there. The native tests check it against libsndfile's.
std::unique_ptr<ClipDecoder> OpenBrowserDecoder(const std::filesystem::path& file, std::string& problem);

}  // namespace engine::detail
