#include "engine/audio/detail/ClipFile.h"

#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace engine::detail {
namespace {
SNDFILE* Sf(void* handle) { return static_cast<SNDFILE*>(handle); }

std::string DescribeSeconds(int64_t frame, int sampleRate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(frame) / sampleRate);
  return text;
}
}  // namespace

ClipFile::~ClipFile() {
  if (_file) sf_close(Sf(_file));
}

std::string ClipFile::Open(const std::filesystem::path& file) {
  if (_file) sf_close(Sf(_file));
  _file = nullptr;
  _position = 0;
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  if (!sf) return sf_strerror(nullptr);
  std::string problem;
  if (info.channels != 1 && info.channels != 2) {
    problem = std::to_string(info.channels) + " channels (only mono and stereo are supported)";
  } else if (info.samplerate <= 0) {
    problem = "no sample rate";
  } else if (info.frames <= 0) {
    problem = "no samples";
  } else if (info.frames > INT_MAX / (2 * info.channels)) {
    problem = "too long";
  }
  if (!problem.empty()) {
    sf_close(sf);
    return problem;
  }
  _file = sf;
  _frames = info.frames;
  _sampleRate = info.samplerate;
  _channels = info.channels;
  return problem;
}

int64_t ClipFile::Read(int16_t* out, int64_t frames, bool loop, std::string& problem) {
  int64_t filled = 0;
  while (filled < frames) {
    if (_position >= _frames) {
      if (!loop) break;
      if (sf_seek(Sf(_file), 0, SEEK_SET) != 0) {
        problem = std::string("cannot return to the start: ") + sf_strerror(Sf(_file));
        return -1;
      }
      _position = 0;
    }
    const int64_t want = std::min(frames - filled, _frames - _position);
    const sf_count_t got = sf_readf_short(Sf(_file), out + filled * _channels, want);
    if (got <= 0) {
      problem = "it stops decoding at " + DescribeSeconds(_position, _sampleRate) + " of " +
                DescribeSeconds(_frames, _sampleRate);
      if (sf_error(Sf(_file)) != SF_ERR_NO_ERROR) problem += std::string(": ") + sf_strerror(Sf(_file));
      return -1;
    }
    filled += got;
    _position += got;
  }
  return filled;
}

std::string ReadClipFile(const std::filesystem::path& file, bool readSamples, ClipFileData& out) {
  ClipFile clip;
  if (std::string problem = clip.Open(file); !problem.empty()) return problem;
  out.frames = clip.Frames();
  out.sampleRate = clip.SampleRate();
  out.channels = clip.Channels();
  out.samples.clear();
  if (!readSamples) return {};
  out.samples.resize(static_cast<size_t>(out.frames) * out.channels);
  std::string problem;
  if (clip.Read(out.samples.data(), out.frames, false, problem) < 0) {
    out.samples.clear();
    return problem;
  }
  return {};
}

}  // namespace engine::detail
