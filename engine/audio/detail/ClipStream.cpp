/*
 * Keeps one AL source fed from a file through a fixed set of buffers that circulate: Start fills
 * and queues them, and Refill takes back the played ones and queues them again with new samples.
 * Start must succeed before the other calls, and Refill has to run often enough that the queue
 * does not run dry. The queue's start frame and length are tracked here, because the source knows
 * only its own queue; the position and the end of the clip are worked out from them.
 */
#include "engine/audio/detail/ClipStream.h"

#include <AL/al.h>

#include <cassert>
#include <cmath>

namespace engine::detail {

ClipStream::ClipStream(unsigned source) : _source(source) {
  assert(source && "a stream needs a device source");
  // Clears any earlier error, so the check below sees only alGenBuffers. That call makes all the
  // buffers or none, which is why testing _buffers[0] is enough elsewhere.
  alGetError();
  alGenBuffers(kBuffers, _buffers.data());
  if (alGetError() != AL_NO_ERROR) _buffers.fill(0);
}

// The order matters: OpenAL does not delete a buffer still attached to a source, and a queue comes
// off only once the source has stopped.
ClipStream::~ClipStream() {
  alSourceStop(_source);
  alSourcei(_source, AL_BUFFER, 0);
  if (_buffers[0]) alDeleteBuffers(kBuffers, _buffers.data());
}

std::string ClipStream::Start(const std::filesystem::path& file, int64_t frames, int channels, bool loop) {
  if (!_buffers[0]) return "no device buffers left";
  if (std::string problem = _file.Open(file); !problem.empty()) return problem;
  if (_file.Frames() != frames || _file.Channels() != channels) return "it changed since it was loaded";
  // A quarter second at 44100 Hz is 11025 frames, so 22050 values in stereo.
  _chunk.resize(static_cast<size_t>(std::lround(kBufferSeconds * _file.SampleRate())) * channels);
  alSourcei(_source, AL_BUFFER, 0);
  _queueStart = 0;
  _queued = 0;
  _ended = false;
  std::string problem;
  for (unsigned buffer : _buffers) {
    // Stops early with an empty `problem` when a short clip fits in fewer buffers.
    if (!Queue(buffer, loop, problem)) break;
  }
  return problem;
}

std::string ClipStream::Refill(bool loop) {
  ALint processed = 0;
  alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
  std::string problem;
  for (ALint i = 0; i < processed; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(_source, 1, &buffer);
    --_queued;
    // The queue now begins where the removed buffer ended. In a clip of 100000 frames, a buffer of
    // 11025 starting at 95000 moves the start to 106025 % 100000 = 6025.
    _queueStart = (_queueStart + FramesOf(buffer)) % _file.Frames();
    // After a fault the played buffers still come off, which keeps _queued and _queueStart true to
    // the source.
    if (problem.empty()) Queue(buffer, loop, problem);
  }
  return problem;
}

bool ClipStream::Queue(unsigned buffer, bool loop, std::string& problem) {
  const int64_t chunkFrames = static_cast<int64_t>(_chunk.size()) / _file.Channels();
  const int64_t frames = _file.Read(_chunk.data(), chunkFrames, loop, problem);
  if (frames <= 0) {
    // Read gives 0 at the end and -1 on a fault; a fault must not count as the end, or Drained
    // could report a normal finish.
    _ended = frames == 0;
    return false;
  }
  alBufferData(buffer, _file.Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, _chunk.data(),
               static_cast<ALsizei>(frames * _file.Channels() * sizeof(int16_t)), _file.SampleRate());
  alSourceQueueBuffers(_source, 1, &buffer);
  FramesOf(buffer) = frames;
  ++_queued;
  return true;
}

int64_t& ClipStream::FramesOf(unsigned buffer) {
  for (int i = 0; i < kBuffers; ++i) {
    if (_buffers[static_cast<size_t>(i)] == buffer) return _bufferFrames[static_cast<size_t>(i)];
  }
  assert(false && "not one of this stream's buffers");
  return _bufferFrames[0];
}

bool ClipStream::Drained() const {
  if (!_ended) return false;
  ALint processed = 0;
  alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
  // Also true at 0 == 0, once Refill has taken the last buffer off.
  return processed == _queued;
}

int64_t ClipStream::PositionFrames() const {
  // The source counts from the start of its queue, played buffers still on it included.
  ALint offset = 0;
  alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
  return (_queueStart + offset) % _file.Frames();
}

}  // namespace engine::detail
