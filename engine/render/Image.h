#pragma once
// An RGBA image in memory, rows top to bottom, 8 bits a channel; and writing it as PNG.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  Image() = default;
  Image(int w, int h, const Color& fill = Color(0.0f));

  bool empty() const { return width <= 0 || height <= 0; }
  std::array<std::uint8_t, 4> At(int x, int y) const;
  void Set(int x, int y, const Color& c);
};

// Writes the image as a PNG file. False and *error set when the file cannot be written.
bool WritePng(const std::string& path, const Image& image, std::string* error);

}  // namespace engine
