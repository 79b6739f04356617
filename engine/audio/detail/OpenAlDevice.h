#pragma once
// The OpenAL output device and its context, a pool of AL sources and the clip buffers.
// Only the audio module's .cpp files use it; ids are plain AL names.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::detail {

class OpenAlDevice {
 public:
  OpenAlDevice() = default;
  ~OpenAlDevice();
  OpenAlDevice(const OpenAlDevice&) = delete;
  OpenAlDevice& operator=(const OpenAlDevice&) = delete;

  // Opens the default device and makes its context current. On failure returns false and says why.
  bool Open(std::string& reason);
  const std::string& Name() const { return _name; }

  // A source set up for non-positional playback, or 0 when the device has none left.
  unsigned AcquireSource();
  // Stops the source, detaches its buffer and keeps it for the next AcquireSource.
  void ReleaseSource(unsigned source);

  // Uploads interleaved 16-bit samples; returns 0 and says why on failure.
  unsigned CreateBuffer(const std::vector<int16_t>& samples, int channels, int sampleRate, std::string& reason);
  void DeleteBuffer(unsigned buffer);

  void SetListenerGain(float gain);

 private:
  // The ALC handle types are spelled differently across OpenAL headers, so they stay in the .cpp.
  void* _device = nullptr;
  void* _context = nullptr;
  std::string _name;
  std::vector<unsigned> _freeSources;
  std::vector<unsigned> _allSources;
};

}  // namespace engine::detail
