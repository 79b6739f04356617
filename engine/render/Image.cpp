#include "engine/render/Image.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cassert>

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

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  if (image.empty()) {
    if (error) *error = "screenshot " + path + ": the image is empty";
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    if (error) *error = "screenshot " + path + ": cannot write the file";
    return false;
  }
  return true;
}

}  // namespace engine
