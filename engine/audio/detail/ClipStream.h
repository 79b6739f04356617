#pragma once
// One voice's long clip played from its file in chunks: a few device buffers queued on the voice's AL
// source, each refilled with the next chunk once the device has played it. A looping stream goes on from
// the start in the chunk that reaches the end, so the wrap is seamless.
#include "engine/audio/detail/ClipFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::detail {

class ClipStream {
 public:
  // Buffers queued ahead of the play position, and the playing time of each at pitch 1: a second queued
  // covers a stalled frame of that length, and a refill decodes a quarter second (well under a
  // millisecond for the game's songs).
  static constexpr int kBuffers = 4;
  static constexpr double kBufferSeconds = 0.25;

  explicit ClipStream(unsigned source);
  // Stops the source, takes the buffers off it and frees them and the decoder.
  ~ClipStream();
  ClipStream(const ClipStream&) = delete;
  ClipStream& operator=(const ClipStream&) = delete;

  // Opens the file (which must still have `frames` frames in `channels` channels) and queues the first
  // chunks from its start on the stopped source, which must not loop (the wrap is in the chunks). Returns an empty string, or what is wrong.
  std::string Start(const std::filesystem::path& file, int64_t frames, int channels, bool loop);
  // Refills the buffers the device has played with the next chunks. Returns an empty string, or what is
  // wrong with the file.
  std::string Refill(bool loop);
  // The end of a clip that does not loop has been decoded and every buffer played.
  bool Drained() const;
  // The play position within the clip, in frames.
  int64_t PositionFrames() const;
  int SampleRate() const { return _file.SampleRate(); }

 private:
  // Decodes the next chunk into `buffer` and queues it; false at the end of a clip that does not loop.
  bool Queue(unsigned buffer, bool loop, std::string& problem);
  int64_t& FramesOf(unsigned buffer);

  unsigned _source;
  ClipFile _file;
  std::array<unsigned, kBuffers> _buffers{};
  // The frames each buffer holds, by index in _buffers.
  std::array<int64_t, kBuffers> _bufferFrames{};
  std::vector<int16_t> _chunk;
  // The clip frame the source's queue begins at (where its first queued buffer starts).
  int64_t _queueStart = 0;
  int _queued = 0;
  // The last frame of a clip that does not loop has been queued.
  bool _ended = false;
};

}  // namespace engine::detail
