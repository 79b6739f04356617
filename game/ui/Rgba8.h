#pragma once
// Colours the widgets keep as 8-bit channels, turned into the engine's floating-point colours (channel / 255).
#include "engine/core/Math.h"

namespace game {

inline engine::Color Rgba8(int r, int g, int b, int a) {
  return engine::Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                       static_cast<float>(a) / 255.0f);
}

}  // namespace game
