/*
 * Reads clips through libsndfile, which converts to 16-bit samples and counts in frames, as
 * ClipDecoder does.
 */
#include "engine/audio/detail/ClipDecoder.h"

#include <sndfile.h>

namespace engine::detail {
namespace {

class SndfileDecoder final : public ClipDecoder {
 public:
  // Takes ownership of the open handle; the destructor closes it.
  SndfileDecoder(SNDFILE* file, const SF_INFO& info) : _file(file) {
    _frames = info.frames;
    _sampleRate = info.samplerate;
    _channels = info.channels;
  }
  ~SndfileDecoder() override { sf_close(_file); }

  bool Rewind(std::string& problem) override {
    // sf_seek returns the new frame offset, or -1 on failure, so 0 is success.
    if (sf_seek(_file, 0, SEEK_SET) == 0) return true;
    problem = sf_strerror(_file);
    return false;
  }

  int64_t Decode(int16_t* out, int64_t frames, std::string& problem) override {
    const sf_count_t got = sf_readf_short(_file, out, frames);
    if (got > 0) return got;
    // At a plain end of file there is no error, and `problem` stays as it was.
    if (sf_error(_file) != SF_ERR_NO_ERROR) problem = sf_strerror(_file);
    return 0;
  }

 private:
  SNDFILE* _file;
};

}  // namespace

std::unique_ptr<ClipDecoder> ClipDecoder::Open(const std::filesystem::path& file, std::string& problem) {
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  if (!sf) {
    // A failed open leaves no handle to ask; a null one gives the library's last open error.
    problem = sf_strerror(nullptr);
    return nullptr;
  }
  return std::make_unique<SndfileDecoder>(sf, info);
}

}  // namespace engine::detail
