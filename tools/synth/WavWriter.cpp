/*
 * Converts the signal to 16-bit samples, writes them through libsndfile and moves the finished
 * file to its path. Once the temporary file is open, a failed step tries to delete it and returns
 * false with the cause in error.
 */
#include "WavWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <vector>

namespace synth {

bool WriteWav(const std::filesystem::path& path, const Signal& signal, int sampleRate, std::string& error) {
  std::vector<int16_t> samples(signal.size());
  for (size_t i = 0; i < signal.size(); ++i) {
    // Clamping first keeps the cast in range: 1.5 becomes 32767 and -1.5 becomes -32767.
    const float scaled = std::round(std::clamp(signal[i], -1.0f, 1.0f) * 32767.0f);
    samples[i] = static_cast<int16_t>(scaled);
  }

  std::filesystem::path temporary = path;
  temporary += ".part";
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    error = temporary.string() + ": cannot open for writing: " + sf_strerror(nullptr);
    return false;
  }
  const auto count = static_cast<sf_count_t>(samples.size());
  const sf_count_t written = sf_write_short(file, samples.data(), count);
  // The error text must be fetched before sf_close, which frees the handle.
  const std::string writeError = written == count ? std::string() : sf_strerror(file);
  // The close runs even after a short write, and its own failure counts as a failed write.
  if (sf_close(file) != 0 || written != count) {
    error = temporary.string() + ": write failed: " + (writeError.empty() ? "cannot close" : writeError);
    std::filesystem::remove(temporary);
    return false;
  }
  std::error_code code;
  std::filesystem::rename(temporary, path, code);
  if (code) {
    error = path.string() + ": cannot move the finished file into place: " + code.message();
    std::filesystem::remove(temporary, code);
    return false;
  }
  return true;
}

}  // namespace synth
