/*
 * Keeps a component's sound settings and passes them on to one AudioSource voice. Awake takes the
 * voice and copies to it whatever the content fields and setters have stored so far; OnEnable may
 * then start it. Before Awake and after OnDestroy there is no voice: setters still store their
 * values, while the playback calls do nothing.
 */
#include "engine/audio/AudioPlayer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/scene/Scene.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioPlayer);

AudioPlayer::AudioPlayer() = default;
AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::Describe(Fields<AudioPlayer>& f) {
  f.Field("clip", &AudioPlayer::_clipPath);
  f.Field("loop", &AudioPlayer::_loop);
  f.Custom("volume", [](AudioPlayer& p, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, p._volume, ctx);
    // A content value outside 0..1 is an error here, whereas SetVolume clamps the same value.
    if (!(p._volume >= 0.0f && p._volume <= 1.0f)) ctx.Fail("volume " + DescribeJson(j) + " is not in 0..1");
  });
  f.Custom("pitch", [](AudioPlayer& p, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, p._pitch, ctx);
    if (!(p._pitch >= 0.0f)) ctx.Fail("pitch " + DescribeJson(j) + " is negative");
  });
  f.Field("playOnAwake", &AudioPlayer::_playOnAwake);
}

void AudioPlayer::TakeVoice() {
  if (_voice) return;
  _voice = AudioSubsystem::Of(scene()).audio().CreateSource();
  // A clip set before waking is kept and the path is not loaded; with neither, the voice gets a
  // null clip and stays silent.
  if (!_clip && !_clipPath.empty()) _clip = AudioSubsystem::Of(scene()).LoadClip(_clipPath);
  _voice->SetClip(_clip);
  _voice->SetLoop(_loop);
  _voice->SetVolume(_volume);
  _voice->SetPitch(_pitch);
}

void AudioPlayer::Awake() { TakeVoice(); }

void AudioPlayer::OnEnable() {
  // _clip is still null when its load failed, so a missing clip is not started.
  if (_playOnAwake && _clip) Play();
}

void AudioPlayer::OnDisable() { Stop(); }

void AudioPlayer::OnDestroy() { _voice.reset(); }

void AudioPlayer::SetClip(AudioClipRef clip) {
  _clip = std::move(clip);
  _clipPath = _clip ? _clip->ResourcePath() : std::string();
  if (_voice) _voice->SetClip(_clip);
}

void AudioPlayer::SetClip(std::string_view resourcePath) {
  SetClip(resourcePath.empty() ? nullptr : AudioSubsystem::Of(scene()).LoadClip(resourcePath));
  // Set again because the call above clears the path when the load gave null; this way the
  // requested path is kept.
  _clipPath = resourcePath;
}

void AudioPlayer::Play() {
  if (_voice) _voice->Play();
}

void AudioPlayer::Stop() {
  if (_voice) _voice->Stop();
}

void AudioPlayer::Pause() {
  if (_voice) _voice->Pause();
}

void AudioPlayer::Resume() {
  if (_voice) _voice->Resume();
}

void AudioPlayer::SetLoop(bool loop) {
  _loop = loop;
  if (_voice) _voice->SetLoop(loop);
}

void AudioPlayer::SetVolume(float volume) {
  assert(!std::isnan(volume) && "volume is NaN");
  _volume = std::clamp(volume, 0.0f, 1.0f);
  if (_voice) _voice->SetVolume(_volume);
}

float AudioPlayer::volume() const { return _volume; }

void AudioPlayer::SetPitch(float pitch) {
  assert(pitch >= 0.0f && "pitch must not be negative (or NaN)");
  // Keeps the value as requested, so pitch() can return 0 while the voice itself runs at
  // kMinPitch.
  _pitch = pitch;
  if (_voice) _voice->SetPitch(pitch);
}

float AudioPlayer::pitch() const { return _pitch; }

bool AudioPlayer::isPlaying() const { return _voice && _voice->IsPlaying(); }
bool AudioPlayer::isPaused() const { return _voice && _voice->IsPaused(); }
float AudioPlayer::time() const { return _voice ? _voice->Time() : 0.0f; }

}  // namespace engine
