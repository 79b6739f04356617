#pragma once
// A sound loaded once by its resource path ("Audio/Sfx/exit0"). Clips are shared and immutable;
// the audio system that loaded them owns their device data. A clip made directly has no device data:
// it keeps time like a real one but is never heard (voices in tests of other modules).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string resourcePath, std::filesystem::path file, int64_t frames, int sampleRate, int channels);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& ResourcePath() const { return _resourcePath; }
  // The file the clip was read from.
  const std::filesystem::path& File() const { return _file; }
  // Playing time at pitch 1, in seconds.
  float Length() const { return static_cast<float>(LengthSeconds()); }
  double LengthSeconds() const { return static_cast<double>(_frames) / _sampleRate; }
  int64_t Frames() const { return _frames; }
  int SampleRate() const { return _sampleRate; }
  int Channels() const { return _channels; }

 private:
  friend class AudioSystem;
  friend class AudioSource;

  std::string _resourcePath;
  std::filesystem::path _file;
  int64_t _frames;
  int _sampleRate;
  int _channels;
  // Device buffer holding the samples, made when a voice first takes the clip; 0 before that, when no
  // device plays (silent backend), for a streamed clip or after the system closed.
  mutable unsigned _deviceBuffer = 0;
  // A long clip plays from its file in chunks on each voice instead (until its file fails).
  mutable bool _streamed = false;
  mutable bool _decodeTried = false;
};

// Null when the clip could not be loaded: a source given a null clip stays silent and never plays.
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
