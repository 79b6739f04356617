/*
 * Stores a clip's path, file and format without reading samples; all three counts must be
 * positive, and LengthSeconds divides by the sample rate.
 */
#include "engine/audio/AudioClip.h"

#include <cassert>
#include <utility>

namespace engine {

AudioClip::AudioClip(std::string resourcePath, std::filesystem::path file, int64_t frames, int sampleRate,
                     int channels)
    : _resourcePath(std::move(resourcePath)),
      _file(std::move(file)),
      _frames(frames),
      _sampleRate(sampleRate),
      _channels(channels) {
  assert(frames > 0 && sampleRate > 0 && channels > 0 && "a clip needs samples");
}

}  // namespace engine
