#pragma once
// One voice: plays one clip at a time with its own loop flag, volume and pitch.
// Made by AudioSystem::CreateSource. On a device it maps to an OpenAL source; on the silent backend
// (or for a clip without device data) it keeps the same state and play position from the system's Update.
// A streamed clip (a song) is decoded in chunks on the voice while it plays, refilled by the system's Update.
#include "engine/audio/AudioClip.h"

#include <memory>
#include <string>

namespace engine {

class AudioSystem;
namespace detail {
class ClipStream;
}

class AudioSource {
 public:
  // Pitch values below this are raised to it: a voice never freezes, just as a device keeps creeping on.
  static constexpr float kMinPitch = 0.0001f;

  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  // Stops the voice and sets its clip (null: the voice stays silent and Play does nothing).
  // Setting the clip it already has changes nothing.
  void SetClip(AudioClipRef clip);
  const AudioClipRef& Clip() const { return _clip; }

  // Starts the clip from the beginning; a playing or paused voice restarts.
  void Play();
  // Ends playback; the play position returns to 0.
  void Stop();
  // Holds a playing voice at its position; does nothing otherwise.
  void Pause();
  // Continues a paused voice from where it was held; does nothing otherwise.
  void Resume();

  // A looping voice wraps to the start at the clip's end; otherwise it stops there.
  void SetLoop(bool loop);
  bool Loop() const { return _loop; }
  // Gain, 0..1 (values outside are clamped).
  void SetVolume(float volume);
  float Volume() const { return _volume; }
  // Playback speed and pitch factor, > 0; values below kMinPitch (including 0) are raised to it.
  // Negative pitch is a programming error.
  void SetPitch(float pitch);
  float Pitch() const { return _pitch; }

  // Playing and not paused.
  bool IsPlaying() const;
  bool IsPaused() const;
  // Play position within the clip in seconds (of clip time; a looping voice wraps). 0 when stopped.
  float Time() const;

 private:
  friend class AudioSystem;
  enum class State { Stopped, Playing, Paused };

  AudioSource(AudioSystem* system, unsigned deviceSource);
  // True when the current clip plays on the device; otherwise the state below is kept by Advance.
  bool OnDevice() const;
  int DeviceState() const;
  // Silent playback: moves the position on by dt seconds of real time. A streamed voice refills instead.
  void Advance(double dt);
  // Plays a streamed clip from its start; a file that fails is reported and the voice plays silently.
  void StartStream();
  void FeedStream();
  // The streamed file failed: the voice goes on silently from where it was heard.
  void FailStream(const std::string& problem);
  // The device loops whole buffers itself; a stream wraps in its chunks.
  void ApplyDeviceLoop();
  // The system is going away: keep the current state, give back the device source.
  void Detach();

  AudioSystem* _system;
  unsigned _deviceSource;
  AudioClipRef _clip;
  bool _loop = false;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  State _state = State::Stopped;
  double _position = 0.0;
  // While a streamed clip plays (or is paused) on the device.
  std::unique_ptr<detail::ClipStream> _stream;
};

}  // namespace engine
