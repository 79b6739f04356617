/*
 * Turns a ClipDecoder into a checked, position-tracking reader of 16-bit frames. Open accepts a
 * decoder only after its header passes the limits the device code relies on, and Read then pulls
 * from it until the request is filled, rewinding at the end when looping. ReadClipFile runs both
 * once for callers that want the header or the whole clip. Faults come back as text, with an empty
 * string for success.
 */
#include "engine/audio/detail/ClipFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace engine::detail {
namespace {
// Frame 110250 at 44100 Hz gives "2.50 s". The rate must not be zero, which Open ensures.
std::string DescribeSeconds(int64_t frame, int sampleRate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(frame) / sampleRate);
  return text;
}
}  // namespace

std::string ClipFile::Open(const std::filesystem::path& file) {
  // Dropped before anything can fail, so IsOpen is false after a failed Open even if an earlier
  // file was open.
  _decoder.reset();
  _position = 0;
  std::string problem;
  std::unique_ptr<ClipDecoder> decoder = ClipDecoder::Open(file, problem);
  if (!decoder) return problem;
  if (decoder->channels() != 1 && decoder->channels() != 2) {
    problem = std::to_string(decoder->channels()) + " channels (only mono and stereo are supported)";
  } else if (decoder->sampleRate() <= 0) {
    problem = "no sample rate";
  } else if (decoder->frames() <= 0) {
    // Read relies on a length above zero: with an empty clip, a looping read would rewind forever.
    problem = "no samples";
  } else if (decoder->frames() > INT_MAX / (2 * decoder->channels())) {
    // Keeps the whole clip's byte count within an int, the range of the sizes handed to OpenAL.
    // Stereo allows 2147483647 / 4 = 536870911 frames.
    problem = "too long";
  }
  if (!problem.empty()) return problem;
  _frames = decoder->frames();
  _sampleRate = decoder->sampleRate();
  _channels = decoder->channels();
  _decoder = std::move(decoder);
  return problem;
}

int64_t ClipFile::Read(int16_t* out, int64_t frames, bool loop, std::string& problem) {
  int64_t filled = 0;
  while (filled < frames) {
    // The wrap waits until more frames are wanted. In a looping clip of 10 frames at position 8, a
    // request for 5 takes 2, rewinds, takes 3 and leaves the position at 3.
    if (_position >= _frames) {
      if (!loop) break;
      if (std::string why; !_decoder->Rewind(why)) {
        problem = "cannot return to the start: " + why;
        return -1;
      }
      _position = 0;
    }
    const int64_t want = std::min(frames - filled, _frames - _position);
    std::string why;
    const int64_t got = _decoder->Decode(out + filled * _channels, want, why);
    // The request never passes the header's length, so getting nothing here means the file ends or
    // breaks early. Returning also keeps the loop from spinning.
    if (got <= 0) {
      problem = "it stops decoding at " + DescribeSeconds(_position, _sampleRate) + " of " +
                DescribeSeconds(_frames, _sampleRate);
      if (!why.empty()) problem += ": " + why;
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
