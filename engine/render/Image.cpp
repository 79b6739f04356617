#include "engine/render/Image.h"

#include <stb_image_write.h>

// The PNG writer's deflate, built into the library but declared only in its implementation part. Returns a
// malloc'd zlib stream.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine {
namespace {
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Image::Image(int w, int h, const Color& fill) : width(w), height(h) {
  assert(w >= 0 && h >= 0);
  pixels.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = ToByte(fill.r);
    pixels[i + 1] = ToByte(fill.g);
    pixels[i + 2] = ToByte(fill.b);
    pixels[i + 3] = ToByte(fill.a);
  }
}

std::array<std::uint8_t, 4> Image::At(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width && y < height);
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void Image::Set(int x, int y, const Color& c) {
  assert(x >= 0 && y >= 0 && x < width && y < height);
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  pixels[i] = ToByte(c.r);
  pixels[i + 1] = ToByte(c.g);
  pixels[i + 2] = ToByte(c.b);
  pixels[i + 3] = ToByte(c.a);
}

namespace {

constexpr int kChannels = 4;

// PNG's CRC-32 of a chunk's type and data, continued from `crc` (start at 0).
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Filters one row in place, out[0] the filter's number and the filtered bytes after it, as stb's PNG
// writer does (so a file comes out byte for byte as it wrote it): each of PNG's five filters is tried and
// the one whose bytes have the smallest sum of magnitudes is kept. `above` is the unfiltered row above
// (zeros for the top row).
void FilterRow(std::uint8_t* out, const std::uint8_t* above, int bytes, std::vector<std::uint8_t>& candidate,
               std::vector<std::uint8_t>& best) {
  const std::uint8_t* row = out + 1;
  long bestSum = -1;
  int bestFilter = 0;
  for (int filter = 0; filter < 5; ++filter) {
    long sum = 0;
    for (int i = 0; i < bytes; ++i) {
      const int left = i >= kChannels ? row[i - kChannels] : 0;
      const int up = above[i];
      const int upLeft = i >= kChannels ? above[i - kChannels] : 0;
      int predicted = 0;
      switch (filter) {
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) >> 1; break;
        case 4: predicted = Paeth(left, up, upLeft); break;
        default: break;
      }
      candidate[i] = static_cast<std::uint8_t>(row[i] - predicted);
      sum += std::abs(static_cast<int>(static_cast<std::int8_t>(candidate[i])));
    }
    if (bestSum < 0 || sum < bestSum) {
      bestSum = sum;
      bestFilter = filter;
      candidate.swap(best);
    }
  }
  out[0] = static_cast<std::uint8_t>(bestFilter);
  std::memcpy(out + 1, best.data(), static_cast<std::size_t>(bytes));
}

void PutBigEndian(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v >> 24);
  at[1] = static_cast<std::uint8_t>(v >> 16);
  at[2] = static_cast<std::uint8_t>(v >> 8);
  at[3] = static_cast<std::uint8_t>(v);
}

bool WriteChunk(std::FILE* file, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
  std::uint8_t head[8];
  PutBigEndian(head, static_cast<std::uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  std::uint8_t tail[4];
  PutBigEndian(tail, Crc32(Crc32(0, head + 4, 4), data, size));
  return std::fwrite(head, 1, 8, file) == 8 && (size == 0 || std::fwrite(data, 1, size, file) == size) &&
         std::fwrite(tail, 1, 4, file) == 4;
}

}  // namespace

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  if (image.empty()) {
    if (error) *error = "screenshot " + path + ": the image is empty";
    return false;
  }
  const auto rowBytes = static_cast<std::size_t>(image.width) * kChannels;
  return WritePng(
      path, image.width, image.height,
      [&](int y, std::uint8_t* rgba) { std::memcpy(rgba, image.pixels.data() + y * rowBytes, rowBytes); }, error);
}

bool WritePng(const std::string& path, int width, int height, const PngRowSource& rowAt, std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error) *error = "screenshot " + path + ": the image is empty";
    return false;
  }
  // The rows are gathered where their filtered form goes, one filter byte before each, and filtered in
  // place from the bottom up (a row's filter reads the unfiltered row above it): one frame-sized buffer.
  const int bytes = width * kChannels;
  const std::size_t stride = static_cast<std::size_t>(bytes) + 1;
  std::vector<std::uint8_t> filtered(stride * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rowAt(y, filtered.data() + y * stride + 1);
  std::vector<std::uint8_t> candidate(static_cast<std::size_t>(bytes)), best(static_cast<std::size_t>(bytes));
  const std::vector<std::uint8_t> none(static_cast<std::size_t>(bytes), 0);
  for (int y = height - 1; y >= 0; --y) {
    const std::uint8_t* above = y > 0 ? filtered.data() + (y - 1) * stride + 1 : none.data();
    FilterRow(filtered.data() + y * stride, above, bytes, candidate, best);
  }
  int zlibSize = 0;
  std::unique_ptr<unsigned char, decltype(&std::free)> zlib(
      stbi_zlib_compress(filtered.data(), static_cast<int>(filtered.size()), &zlibSize,
                         stbi_write_png_compression_level),
      &std::free);
  filtered = {};
  if (!zlib) {
    if (error) *error = "screenshot " + path + ": out of memory compressing the image";
    return false;
  }
  std::uint8_t header[13] = {};
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header + 4, static_cast<std::uint32_t>(height));
  header[8] = 8;  // bits a channel
  header[9] = 6;  // RGBA; compression, filter and interlace methods 0
  static const std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool ok = file && std::fwrite(kSignature, 1, 8, file) == 8 && WriteChunk(file, "IHDR", header, sizeof header) &&
            WriteChunk(file, "IDAT", zlib.get(), static_cast<std::size_t>(zlibSize)) &&
            WriteChunk(file, "IEND", nullptr, 0);
  if (file && std::fclose(file) != 0) ok = false;
  if (!ok) {
    if (error) *error = "screenshot " + path + ": cannot write the file";
    if (file) std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
