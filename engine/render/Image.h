#pragma once
// An RGBA image in memory, rows top to bottom, 8 bits a channel; and writing it as PNG.
#include <array>
#include <cstdint>
#include <functional>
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

// Copies row y (top row 0) of a picture, width * 4 bytes of RGBA, to `rgba`.
using PngRowSource = std::function<void(int y, std::uint8_t* rgba)>;
// Writes a PNG of width x height pixels whose rows come from rowAt, one at a time, into the writer's own
// buffer: a caller whose pixels are elsewhere (a GL framebuffer) needs no frame-sized copy of its own.
bool WritePng(const std::string& path, int width, int height, const PngRowSource& rowAt, std::string* error);

}  // namespace engine
