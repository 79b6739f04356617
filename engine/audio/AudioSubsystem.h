#pragma once
// The engine's sound output as a frame-loop system: owns the AudioSystem and moves its voices on by the
// unscaled frame time at the start of every frame (sound runs in real time, whatever the time scale).
#include <memory>
#include <string_view>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Subsystem.h"

namespace engine {

class AudioSubsystem : public Subsystem {
 public:
  explicit AudioSubsystem(std::unique_ptr<AudioSystem> audio);

  // Adds the engine's audio (once; a second call returns the first). `options.silent` for headless runs;
  // a device that does not open falls back to silence by itself. Clips come from `options.contentRoots`.
  static AudioSubsystem& Install(Scene& engine, AudioSystemOptions options);
  // The engine's audio. When the app installed none (tests of game code), a silent one without content
  // folders is installed: every clip is then missing and silent, and that is said once in the log.
  static AudioSubsystem& Of(Scene& engine);

  AudioSystem& audio() { return *_audio; }
  // The clip at a resource path ("Audio/Sfx/exit0"); null (reported once) when it is missing.
  AudioClipRef LoadClip(std::string_view resourcePath) { return _audio->Load(resourcePath); }

  void BeginFrame(Scene& engine) override;

 private:
  std::unique_ptr<AudioSystem> _audio;
};

}  // namespace engine
