// The browser's decoder: the game ships its effects as 16-bit PCM WAV and its songs as Ogg Vorbis, and
// reads them here without libsndfile (which has no wasm build): WAV directly, Ogg with stb_vorbis.
#include "engine/audio/detail/ClipDecoder.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/types.h>

namespace engine::detail {
namespace {

// Closes the handle on each way out of a function; unique_ptr calls it only for a non-null
// pointer, so a failed fopen needs no special case.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The top byte is widened before its shift: as an int, a value of 128 or more would run into the
// sign bit. The bytes 44 AC 00 00 (hex) give 68 + 172 * 256 = 44100.
uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Past a chunk of `bytes`; false when it runs over the end (a damaged header). off_t, not long: a chunk size
// near 4 GB would turn a 32-bit long negative and send the walk backwards.
bool Skip(std::FILE* file, uint64_t bytes) {
  const off_t at = ftello(file);
  if (fseeko(file, 0, SEEK_END) != 0) return false;
  const off_t end = ftello(file);
  // Measuring the end lost the place, so this seeks to an absolute offset. A skip that lands
  // exactly on the end succeeds; the next chunk header then reads short and ends the walk.
  return at >= 0 && static_cast<uint64_t>(end - at) >= bytes && fseeko(file, at + static_cast<off_t>(bytes), SEEK_SET) == 0;
}

class WavDecoder final : public ClipDecoder {
 public:
  // Reads the chunks up to the samples; false with `problem` set unless it is 16-bit PCM.
  bool ReadHeader(File file, std::string& problem) {
    unsigned char riff[12];
    if (std::fread(riff, 1, sizeof riff, file.get()) != sizeof riff || std::memcmp(riff + 8, "WAVE", 4) != 0) {
      problem = "not a WAV file";
      return false;
    }
    bool format = false;
    unsigned char chunk[8];
    while (std::fread(chunk, 1, sizeof chunk, file.get()) == sizeof chunk) {
      const uint32_t size = Le32(chunk + 4);
      if (std::memcmp(chunk, "fmt ", 4) == 0) {
        unsigned char fmt[16];
        if (size < sizeof fmt || std::fread(fmt, 1, sizeof fmt, file.get()) != sizeof fmt) break;
        if (Le16(fmt) != 1 || Le16(fmt + 14) != 16) {
          problem = "a WAV file that is not 16-bit PCM";
          return false;
        }
        _channels = Le16(fmt + 2);
        _sampleRate = static_cast<int>(Le32(fmt + 4));
        format = true;
        // Chunks are padded to an even length, and the pad byte is not in the size. A format chunk
        // of 18 bytes leaves 18 - 16 + 0 = 2 to skip.
        if (!Skip(file.get(), size - sizeof fmt + (size & 1))) break;
      } else if (std::memcmp(chunk, "data", 4) == 0 && format) {
        // Two bytes per sample and channel: 4000 bytes of stereo are 1000 frames, and a partial
        // frame at the end is dropped. The channel check avoids dividing by zero.
        _frames = _channels > 0 ? size / (2 * _channels) : 0;
        // The file now stands at the first sample, so Decode can start without a Rewind, which
        // returns to this offset.
        _dataStart = ftello(file.get());
        _file = std::move(file);
        return true;
      } else if (!Skip(file.get(), static_cast<uint64_t>(size) + (size & 1))) {
        break;
      }
    }
    problem = format ? "a WAV file without samples" : "a WAV file without a format";
    return false;
  }

  bool Rewind(std::string& problem) override {
    if (fseeko(_file.get(), _dataStart, SEEK_SET) == 0) return true;
    problem = std::strerror(errno);
    return false;
  }

  // One fread element is a whole frame, so the count needs no conversion. Nothing here stops at
  // the end of the data chunk: the caller must not ask beyond frames(), or later chunks would be
  // read as sound. ClipFile::Read keeps to that.
  int64_t Decode(int16_t* out, int64_t frames, std::string& problem) override {
    // The samples are little-endian, as wasm is.
    const size_t got = std::fread(out, 2 * static_cast<size_t>(_channels), static_cast<size_t>(frames), _file.get());
    if (got == 0 && std::ferror(_file.get())) problem = std::strerror(errno);
    return static_cast<int64_t>(got);
  }

 private:
  File _file;
  off_t _dataStart = 0;
};

class VorbisDecoder final : public ClipDecoder {
 public:
  // Takes ownership of the open handle; the destructor closes it.
  explicit VorbisDecoder(stb_vorbis* vorbis) : _vorbis(vorbis) {
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    _channels = info.channels;
    _sampleRate = static_cast<int>(info.sample_rate);
    _frames = stb_vorbis_stream_length_in_samples(vorbis);
  }
  ~VorbisDecoder() override { stb_vorbis_close(_vorbis); }

  bool Rewind(std::string& problem) override {
    if (stb_vorbis_seek_start(_vorbis)) return true;
    problem = "the Ogg stream does not seek";
    return false;
  }

  int64_t Decode(int16_t* out, int64_t frames, std::string&) override {
    // stb_vorbis takes the room in `out` as a count of values but returns frames per channel:
    // 11025 stereo frames are asked for as 22050. The limit in ClipFile::Open keeps that product
    // within an int.
    return stb_vorbis_get_samples_short_interleaved(_vorbis, _channels, out, static_cast<int>(frames * _channels));
  }

 private:
  stb_vorbis* _vorbis;
};

}  // namespace

std::unique_ptr<ClipDecoder> OpenBrowserDecoder(const std::filesystem::path& file, std::string& problem) {
  File f(std::fopen(file.c_str(), "rb"));
  char magic[4] = {};
  if (!f || std::fread(magic, 1, sizeof magic, f.get()) != sizeof magic) {
    problem = f ? "the file is too short for a sound" : std::strerror(errno);
    return nullptr;
  }
  if (std::memcmp(magic, "RIFF", 4) == 0) {
    // ReadHeader expects the file at its first byte, and the magic has already been read.
    std::rewind(f.get());
    auto wav = std::make_unique<WavDecoder>();
    if (!wav->ReadHeader(std::move(f), problem)) return nullptr;
    return wav;
  }
  if (std::memcmp(magic, "OggS", 4) == 0) {
    // stb_vorbis opens the file by name with its own handle, so this one is closed first.
    f.reset();
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_filename(file.c_str(), &error, nullptr);
    if (!vorbis) {
      problem = "an Ogg file that is not Vorbis, or damaged (stb_vorbis error " + std::to_string(error) + ")";
      return nullptr;
    }
    return std::make_unique<VorbisDecoder>(vorbis);
  }
  problem = "neither a WAV nor an Ogg Vorbis file";
  return nullptr;
}

#ifdef __EMSCRIPTEN__
// Defined for the browser build only: SndfileDecoder.cpp defines the same function, and a program
// can hold just one of them.
std::unique_ptr<ClipDecoder> ClipDecoder::Open(const std::filesystem::path& file, std::string& problem) {
  return OpenBrowserDecoder(file, problem);
}
#endif

}  // namespace engine::detail
