#pragma once
// The sound output: opens the default OpenAL device, or runs a silent backend when there is none
// (or when asked), loads clips by resource path and makes voices. Says once in the log which backend runs.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
class OpenAlDevice;
}

struct AudioSystemOptions {
  // No device is opened: voices keep their states and times from Update alone (headless runs, tests).
  bool silent = false;
  // Folders searched in order for clips (an extra content folder first, then the built-in one).
  std::vector<std::filesystem::path> contentRoots;
  // Clips longer than this (songs) are decoded in chunks while they play; shorter ones (effects) are
  // decoded whole when a voice first takes them. A song decoded whole costs megabytes per minute.
  double streamAboveSeconds = 5.0;
};

class AudioSystem {
 public:
  explicit AudioSystem(AudioSystemOptions options);
  // Voices still alive keep their last state and go on silently (without Update they stand still).
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // True when nothing is heard: the silent backend runs.
  bool IsSilent() const { return !_device; }
  // The output device's name, or "silent".
  const std::string& BackendName() const { return _backendName; }

  // The clip at <root>/<resourcePath>.ogg (or .wav) in the first content root that has one, loaded once
  // and cached. A missing or unreadable clip logs an error naming the path and gives null (plays silently).
  // With no content roots at all every clip is null, and a single warning says so.
  AudioClipRef Load(std::string_view resourcePath);

  // A new voice: no clip, not looping, volume 1, pitch 1, stopped.
  std::unique_ptr<AudioSource> CreateSource();

  // Call once per frame with the UNSCALED frame time in seconds (sound runs in real time, also when the
  // game's time scale changes). Advances the voices that play silently; the device needs nothing.
  void Update(float unscaledDt);

  // Gain applied to everything, 0..1.
  void SetMasterGain(float gain);
  float MasterGain() const { return _masterGain; }

 private:
  friend class AudioSource;
  void Forget(AudioSource* source, unsigned deviceSource);
  AudioClipRef LoadFile(const std::string& resourcePath, const std::filesystem::path& file);
  // The device buffer of a short clip this system loaded, decoded the first time a voice takes the clip;
  // 0 without a device, when it cannot be read, or for a long clip (marked streamed: each voice decodes
  // it in chunks while it plays).
  unsigned DeviceBuffer(const AudioClip& clip);
  // A streamed clip's file failed while a voice played it: says so once; the clip plays silently from now.
  void ReportStreamFault(const AudioClip& clip, const std::string& problem);

  AudioSystemOptions _options;
  std::unique_ptr<detail::OpenAlDevice> _device;
  std::string _backendName;
  float _masterGain = 1.0f;
  // Failed loads stay as null entries so each is reported once.
  std::map<std::string, AudioClipRef, std::less<>> _clips;
  std::vector<AudioSource*> _sources;
  bool _warnedNoDeviceSource = false;
  bool _warnedNoContent = false;
};

}  // namespace engine
