#include "engine/audio/AudioSubsystem.h"

#include <utility>

#include "engine/platform/Engine.h"

namespace engine {

AudioSubsystem::AudioSubsystem(std::unique_ptr<AudioSystem> audio) : _audio(std::move(audio)) {}

AudioSubsystem& AudioSubsystem::Install(Engine& engine, AudioSystemOptions options) {
  if (AudioSubsystem* existing = engine.system<AudioSubsystem>()) return *existing;
  return engine.AddSystem(std::make_unique<AudioSubsystem>(std::make_unique<AudioSystem>(std::move(options))));
}

AudioSubsystem& AudioSubsystem::Of(Engine& engine) {
  if (AudioSubsystem* existing = engine.system<AudioSubsystem>()) return *existing;
  return Install(engine, AudioSystemOptions{true, {}});
}

void AudioSubsystem::BeginFrame(Engine& engine) { _audio->Update(engine.time().unscaledDeltaTime); }

}  // namespace engine
