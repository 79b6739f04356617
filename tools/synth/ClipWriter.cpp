/*
 * Encodes a mono signal through libsndfile and reports the outcome as a bool plus a message.
 * Samples are clamped, written in pieces to a temporary file, and the file is closed before it is
 * renamed. Write, close and rename failures each remove the temporary file and leave the reason in
 * `error`.
 */
#include "ClipWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace synth {
namespace {
// Vorbis quality on libsndfile's 0..1 scale: about 80 kbit/s for these mono songs.
constexpr double kVorbisQuality = 0.4;
constexpr sf_count_t kPieceFrames = 4096;
}  // namespace

const char* Extension(ClipFormat format) { return format == ClipFormat::Wav ? ".wav" : ".ogg"; }

bool WriteClip(const std::filesystem::path& path, const Signal& signal, int sampleRate, ClipFormat format,
               std::string& error) {
  std::vector<float> samples(signal.size());
  std::transform(signal.begin(), signal.end(), samples.begin(), [](float v) { return std::clamp(v, -1.0f, 1.0f); });

  std::filesystem::path temporary = path;
  // Appended after the full name, so song0.ogg is written as song0.ogg.part. The encoding is taken
  // from `info.format`, not from this extension.
  temporary += ".part";
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  info.format = format == ClipFormat::Wav ? SF_FORMAT_WAV | SF_FORMAT_PCM_16 : SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    error = temporary.string() + ": cannot open for writing: " + sf_strerror(nullptr);
    return false;
  }
  if (format == ClipFormat::OggVorbis) {
    double quality = kVorbisQuality;
    // The quality has to be set before the first samples are written.
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
  }
  // libsndfile's Vorbis encoder crashes when one write hands it a whole song: the samples go in pieces.
  const auto count = static_cast<sf_count_t>(samples.size());
  sf_count_t written = 0;
  while (written < count) {
    // With one channel a frame is one sample. A signal of 10000 samples goes out as 4096, 4096 and
    // 1808; an empty one skips the loop and still counts as complete.
    const sf_count_t piece = std::min(kPieceFrames, count - written);
    const sf_count_t done = sf_write_float(file, samples.data() + written, piece);
    written += done;
    if (done != piece) break;
  }
  // The error text is copied now because sf_close frees the handle it is read from.
  const std::string writeError = written == count ? std::string() : sf_strerror(file);
  if (sf_close(file) != 0 || written != count) {
    error = temporary.string() + ": write failed: " + (writeError.empty() ? "cannot close" : writeError);
    std::filesystem::remove(temporary);
    return false;
  }
  std::error_code code;
  std::filesystem::rename(temporary, path, code);
  if (code) {
    error = path.string() + ": cannot move the finished file into place: " + code.message();
    // This reuses `code`, so the rename's message must already be in `error`.
    std::filesystem::remove(temporary, code);
    return false;
  }
  return true;
}

}  // namespace synth
