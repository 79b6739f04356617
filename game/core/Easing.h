#pragma once
// Easing curves: each maps progress `value` (0 at the start, 1 at the end) between `start` and `end`.
// Neither curve reaches `end` exactly at 1; callers needing the exact end assign it themselves.
#include "engine/core/Math.h"

namespace game {

class Easing {
 public:
  static float EaseOutExpo(float start, float end, float value);
  static float EaseInOutExpo(float start, float end, float value);
  static engine::Vec3 VectorEaseOutExpo(const engine::Vec3& start, const engine::Vec3& end, float value);
  static engine::Color ColorEaseOutExpo(const engine::Color& start, const engine::Color& end, float value);
};

}  // namespace game
