/*
 * Serves generated pictures by name from one table, which is built on the first lookup and holds a
 * maker function for each name. Only FindPicture runs a maker, the first time its name is asked
 * for, and keeps the result; HasPicture and PictureNames read the keys alone. Shapes are
 * rasterised from signed distances, while the noise and the gradient are computed per pixel.
 */
#include "engine/ui/Pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "engine/ui/detail/Shapes.h"

namespace engine::ui {
namespace {

using detail::Shape;

constexpr int kIconSize = 192;

// A white picture whose alpha is the coverage of a shape given as a signed distance (negative inside) over
// the square [-1, 1]^2, y up. Edges are smoothed over one pixel.
engine::Image Rasterise(int size, const Shape& shape) {
  engine::Image image(size, size, Color(1.0f, 1.0f, 1.0f, 0.0f));
  const float pixel = 2.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Samples the pixel's centre, hence the 0.5; y is subtracted because row 0 is the top while
      // shapes have y up.
      const Vec2 p(-1.0f + (static_cast<float>(x) + 0.5f) * pixel, 1.0f - (static_cast<float>(y) + 0.5f) * pixel);
      // On the edge (distance 0) coverage is 0.5; half a pixel inside gives 1, half a pixel
      // outside gives 0.
      const float coverage = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
      image.Set(x, y, Color(1.0f, 1.0f, 1.0f, coverage));
    }
  }
  return image;
}

engine::Image Noise() {
  constexpr int kSize = 256;
  engine::Image image(kSize, kSize);
  // Must not be zero, since xorshift maps zero to zero.
  std::uint32_t state = 0x9e3779b9u;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // xorshift: a fixed grain, the same on every run.
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const float v = static_cast<float>(state & 0xffu) / 255.0f;
      image.Set(x, y, Color(v, v, v, 1.0f));
    }
  }
  return image;
}

engine::Image GradientVertical() {
  engine::Image image(4, 256);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      image.Set(x, y, Color(1.0f, 1.0f, 1.0f, static_cast<float>(y) / static_cast<float>(image.height - 1)));
  return image;
}

struct Entry {
  std::function<Picture()> make;
  std::unique_ptr<Picture> made;
};

std::map<std::string, Entry, std::less<>>& Table() {
  static std::map<std::string, Entry, std::less<>> table = [] {
    std::map<std::string, Entry, std::less<>> t;
    // The shape is captured by value because the maker outlives the loop variable and temporaries
    // it came from.
    auto shape = [](Shape s) { return [s] { return Picture{Rasterise(kIconSize, s), false}; }; };
    t["Pictures/Noise"].make = [] { return Picture{Noise(), true}; };
    t["Pictures/GradientVertical"].make = [] { return Picture{GradientVertical(), false}; };
    t["Pictures/Circle"].make = shape(detail::CircleShape());
    t["Pictures/Ring"].make = shape(detail::RingShape());
    for (const auto& [name, s] : detail::IconShapes()) t["Pictures/Icons/" + name].make = shape(s);
    return t;
  }();
  return table;
}

}  // namespace

bool HasPicture(std::string_view name) { return Table().find(name) != Table().end(); }

const Picture* FindPicture(std::string_view name) {
  auto it = Table().find(name);
  if (it == Table().end()) return nullptr;
  // Map nodes don't move and no entry is removed, so the returned pointer stays valid.
  if (!it->second.made) it->second.made = std::make_unique<Picture>(it->second.make());
  return it->second.made.get();
}

std::vector<std::string> PictureNames() {
  std::vector<std::string> names;
  for (const auto& entry : Table()) names.push_back(entry.first);
  return names;
}

}  // namespace engine::ui
