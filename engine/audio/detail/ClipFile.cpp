#include "engine/audio/detail/ClipFile.h"

#include <sndfile.h>

#include <climits>

namespace engine::detail {

std::string ReadClipFile(const std::filesystem::path& file, bool readSamples, ClipFileData& out) {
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
  if (problem.empty()) {
    out.frames = info.frames;
    out.sampleRate = info.samplerate;
    out.channels = info.channels;
    out.samples.clear();
    if (readSamples) {
      out.samples.resize(static_cast<size_t>(info.frames) * info.channels);
      sf_count_t read = sf_readf_short(sf, out.samples.data(), info.frames);
      // Compressed files may report an estimate; keep what was decoded.
      if (read <= 0) {
        problem = std::string("cannot decode samples: ") + sf_strerror(sf);
      } else {
        out.frames = read;
        out.samples.resize(static_cast<size_t>(read) * info.channels);
      }
    }
  }
  sf_close(sf);
  return problem;
}

}  // namespace engine::detail
