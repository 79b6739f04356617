#pragma once
// A rectangle on the screen in pixels, origin at the top left, y down.
#include "engine/core/Math.h"

namespace engine::ui {

struct PixelRect {
  Vec2 min{0.0f};  // top left
  Vec2 max{0.0f};  // bottom right

  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(const Vec2& p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

}  // namespace engine::ui
