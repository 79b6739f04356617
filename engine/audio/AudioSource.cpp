/*
 * Plays a clip in one of three ways: from a device buffer, as a stream decoded in chunks, or
 * silently by counting time. OnDevice tells who holds the truth: the OpenAL source when it is
 * true, _state and _position when it is false. Advance, called from the system's Update, feeds the
 * stream or moves the silent clock. FailStream and Detach copy the device's state into the two
 * members before the device path is given up.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/detail/ClipStream.h"

#include <AL/al.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace engine {
namespace {
// Frame times summed in float drift by far less than this; it keeps "1 s of updates" from stopping a
// 1 s clip one frame late. A sample at 48 kHz lasts about 20 µs.
constexpr double kEndTolerance = 1e-6;
}  // namespace

AudioSource::AudioSource(AudioSystem* system, unsigned deviceSource)
    : _system(system), _deviceSource(deviceSource) {}

AudioSource::~AudioSource() {
  // The stream works on the device source, so it goes before Forget releases that source. After
  // Detach _system is null and there is nothing left to give back.
  _stream.reset();
  if (_system) _system->Forget(this, _deviceSource);
}

// A streamed clip has no buffer, so it counts as on the device only while _stream exists; without
// one, _state answers.
bool AudioSource::OnDevice() const { return _deviceSource != 0 && _clip && (_clip->_deviceBuffer != 0 || _stream); }

int AudioSource::DeviceState() const {
  ALint state = AL_STOPPED;
  alGetSourcei(_deviceSource, AL_SOURCE_STATE, &state);
  return state;
}

void AudioSource::SetClip(AudioClipRef clip) {
  if (clip == _clip) return;
  if (_deviceSource) {
    // A buffer cannot be swapped under a playing source.
    _stream.reset();
    alSourceStop(_deviceSource);
    // DeviceBuffer may decode the clip here, on its first use. It gives 0 for a streamed or
    // unreadable clip, which leaves the source without a buffer.
    alSourcei(_deviceSource, AL_BUFFER, clip && _system ? static_cast<ALint>(_system->DeviceBuffer(*clip)) : 0);
  }
  _clip = std::move(clip);
  _state = State::Stopped;
  _position = 0.0;
  ApplyDeviceLoop();
}

void AudioSource::ApplyDeviceLoop() {
  // OpenAL never marks queued buffers of a looping source as processed, so a stream could not be
  // refilled with this flag on.
  if (_deviceSource) alSourcei(_deviceSource, AL_LOOPING, _loop && _clip && _clip->_deviceBuffer ? AL_TRUE : AL_FALSE);
}

void AudioSource::Play() {
  if (!_clip) {
    Stop();
    return;
  }
  // Tested before OnDevice, which is false for a streamed clip that has no stream yet.
  if (_deviceSource && _clip->_streamed) {
    StartStream();
    return;
  }
  if (OnDevice()) {
    // Play on a paused source would resume it; rewinding first always starts from the beginning.
    alSourceRewind(_deviceSource);
    alSourcePlay(_deviceSource);
    return;
  }
  _state = State::Playing;
  _position = 0.0;
}

void AudioSource::Stop() {
  _stream.reset();
  if (_deviceSource) alSourceStop(_deviceSource);
  _state = State::Stopped;
  _position = 0.0;
}

void AudioSource::Pause() {
  if (OnDevice()) {
    if (DeviceState() == AL_PLAYING) alSourcePause(_deviceSource);
    return;
  }
  if (_state == State::Playing) _state = State::Paused;
}

void AudioSource::Resume() {
  if (OnDevice()) {
    // The state check matters: alSourcePlay on a stopped source would start it from the beginning.
    if (DeviceState() == AL_PAUSED) alSourcePlay(_deviceSource);
    return;
  }
  if (_state == State::Paused) _state = State::Playing;
}

void AudioSource::SetLoop(bool loop) {
  _loop = loop;
  ApplyDeviceLoop();
}

void AudioSource::SetVolume(float volume) {
  assert(!std::isnan(volume) && "volume is NaN");
  _volume = std::clamp(volume, 0.0f, 1.0f);
  if (_deviceSource) alSourcef(_deviceSource, AL_GAIN, _volume);
}

void AudioSource::SetPitch(float pitch) {
  assert(pitch >= 0.0f && "pitch must not be negative (or NaN)");
  _pitch = std::max(pitch, kMinPitch);
  if (_deviceSource) alSourcef(_deviceSource, AL_PITCH, _pitch);
}

bool AudioSource::IsPlaying() const {
  if (OnDevice()) return DeviceState() == AL_PLAYING;
  return _state == State::Playing;
}

bool AudioSource::IsPaused() const {
  if (OnDevice()) return DeviceState() == AL_PAUSED;
  return _state == State::Paused;
}

float AudioSource::Time() const {
  if (OnDevice()) {
    int state = DeviceState();
    if (state != AL_PLAYING && state != AL_PAUSED) return 0.0f;
    // The source's own offset counts from the start of its queue, not of the clip, so the stream's
    // frame count is used: 96000 frames at 48000 Hz are 2 s.
    if (_stream) return static_cast<float>(static_cast<double>(_stream->PositionFrames()) / _stream->SampleRate());
    ALfloat seconds = 0.0f;
    alGetSourcef(_deviceSource, AL_SEC_OFFSET, &seconds);
    return seconds;
  }
  return static_cast<float>(_position);
}

void AudioSource::StartStream() {
  // The old stream is gone before a new one is built on the same source, so two streams never
  // share it.
  _stream.reset();
  auto stream = std::make_unique<detail::ClipStream>(_deviceSource);
  if (std::string problem = stream->Start(_clip->File(), _clip->Frames(), _clip->Channels(), _loop);
      !problem.empty()) {
    stream.reset();
    // This clears the clip's _streamed flag, so later Play calls skip streaming and count time
    // silently, as this one does from 0.
    _system->ReportStreamFault(*_clip, problem);
    _state = State::Playing;
    _position = 0.0;
    return;
  }
  _stream = std::move(stream);
  alSourcePlay(_deviceSource);
}

void AudioSource::FeedStream() {
  if (std::string problem = _stream->Refill(_loop); !problem.empty()) {
    FailStream(problem);
    return;
  }
  if (DeviceState() != AL_STOPPED) return;
  if (_stream->Drained()) {
    _stream.reset();
  } else {
    // The queue ran dry during a frame longer than it holds: go on with the chunks queued since.
    alSourcePlay(_deviceSource);
  }
}

void AudioSource::FailStream(const std::string& problem) {
  // State and position must be read while the stream exists; after the reset OnDevice is false and
  // Time would return the old _position.
  const int state = DeviceState();
  _position = Time();
  _state = state == AL_PLAYING ? State::Playing : state == AL_PAUSED ? State::Paused : State::Stopped;
  _stream.reset();
  _system->ReportStreamFault(*_clip, problem);
}

void AudioSource::Advance(double dt) {
  if (_stream) {
    FeedStream();
    return;
  }
  if (_state != State::Playing || OnDevice()) return;
  // _clip is set here: Play enters Playing only with a clip, and SetClip goes back to Stopped.
  const double length = _clip->LengthSeconds();
  // dt is real time and _position is clip time: 0.5 s at pitch 2 moves on by 1 s.
  _position += dt * _pitch;
  if (_position < length - kEndTolerance) return;
  if (!_loop) {
    _state = State::Stopped;
    _position = 0.0;
    return;
  }
  // Drops whole passes, so one long frame may cover several: 2.5 s into a 1 s clip becomes 0.5 s.
  _position = std::fmod(_position, length);
  // A position just short of the end passes the test above and is unchanged by fmod: 0.9999995 in
  // a 1 s clip counts as the next start.
  if (_position > length - kEndTolerance) _position = 0.0;
}

void AudioSource::Detach() {
  if (OnDevice()) {
    int state = DeviceState();
    _position = state == AL_PLAYING || state == AL_PAUSED ? Time() : 0.0;
    _state = state == AL_PLAYING ? State::Playing : state == AL_PAUSED ? State::Paused : State::Stopped;
  }
  _stream.reset();
  // From here on the voice can outlive the system: OnDevice is false and calls touch only its own
  // members.
  _deviceSource = 0;
  _system = nullptr;
}

}  // namespace engine
