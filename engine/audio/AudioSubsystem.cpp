/*
 * Ties one AudioSystem to a Scene: Install adds it once, Of finds it or adds a silent one, and
 * BeginFrame passes on the unscaled frame time. An app that wants a device must call Install
 * before anything calls Of, since a later Install returns the existing system and ignores its
 * options.
 */
#include "engine/audio/AudioSubsystem.h"

#include "engine/assets/Assets.h"

#include <utility>

#include "engine/scene/Scene.h"

namespace engine {

AudioSubsystem::AudioSubsystem(std::unique_ptr<AudioSystem> audio) : _audio(std::move(audio)) {}

AudioSubsystem& AudioSubsystem::Install(Scene& engine, AudioSystemOptions options) {
  if (AudioSubsystem* existing = engine.system<AudioSubsystem>()) return *existing;
  return engine.AddSystem(std::make_unique<AudioSubsystem>(std::make_unique<AudioSystem>(std::move(options))));
}

AudioSubsystem& AudioSubsystem::Of(Scene& engine) {
  if (AudioSubsystem* existing = engine.system<AudioSubsystem>()) return *existing;
  // Not installed by the app (tests of other modules): silent, reading the engine's content folders.
  std::vector<std::filesystem::path> roots;
  if (engine.hasAssets()) roots = engine.assets().roots();
  return Install(engine, AudioSystemOptions{true, roots});
}

void AudioSubsystem::BeginFrame(Scene& engine) { _audio->Update(engine.time().unscaledDeltaTime); }

}  // namespace engine
