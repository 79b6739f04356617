#pragma once
// The screen as the game sees it: size in pixels, the safe area (the part not covered by notches or
// rounded corners), and the render resolution. The driver keeps it current (window resizes); headless
// runs use a phone-shaped default. Provided to the scene as a service.
#include "engine/core/Math.h"

namespace engine {

struct Screen {
  Vec2 size{720.0f, 1280.0f};            // pixels
  Vec2 safeAreaMin{0.0f, 0.0f};          // pixels, origin at the top left
  Vec2 safeAreaMax{720.0f, 1280.0f};
  Vec2 renderResolution{720.0f, 1280.0f};
  float dpiScale = 1.0f;

  Vec2 safeAreaSize() const { return safeAreaMax - safeAreaMin; }
};

}  // namespace engine
