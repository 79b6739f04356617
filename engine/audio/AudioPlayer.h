#pragma once
// A scene object's sound: one voice of the engine's audio with its clip, loop flag, volume and pitch.
// Content files set
//   "clip"        resource path of the clip ("Audio/Sfx/exit0"); empty: none   (default "")
//   "loop"        wrap to the start at the clip's end                          (default false)
//   "volume"      0..1                                                          (default 1)
//   "pitch"       playback speed, >= 0 (0 creeps on at the lowest pitch)        (default 1)
//   "playOnAwake" start playing whenever the component becomes enabled          (default true)
// The voice is taken when the component wakes and given back when it is destroyed; disabling stops it.
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource;
template <class T>
class Fields;

class AudioPlayer : public Component {
 public:
  AudioPlayer();
  ~AudioPlayer() override;

  static void Describe(Fields<AudioPlayer>& f);

  // Stops the voice and gives it this clip (null: silent, Play does nothing).
  void SetClip(AudioClipRef clip);
  // Loads the clip at a resource path through the engine's audio and sets it; a missing clip is
  // reported once and leaves the voice silent.
  void SetClip(std::string_view resourcePath);
  const AudioClipRef& clip() const { return _clip; }

  // Starts the clip from the beginning; a playing or paused voice restarts (it never overlaps itself).
  void Play();
  // Ends playback; the position returns to 0.
  void Stop();
  // Holds a playing voice where it is / continues a held one; nothing otherwise.
  void Pause();
  void Resume();

  void SetLoop(bool loop);
  bool loop() const { return _loop; }
  // Clamped to 0..1.
  void SetVolume(float volume);
  float volume() const;
  // >= 0; values below AudioSource::kMinPitch play at that pitch.
  void SetPitch(float pitch);
  float pitch() const;
  void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }
  bool playOnAwake() const { return _playOnAwake; }

  // Playing and not paused.
  bool isPlaying() const;
  bool isPaused() const;
  // Play position within the clip in seconds; 0 when stopped.
  float time() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void TakeVoice();

  std::string _clipPath;
  bool _loop = false;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  bool _playOnAwake = true;
  AudioClipRef _clip;
  std::unique_ptr<AudioSource> _voice;
};

}  // namespace engine
