/*
 * Computes exponential easing for single numbers and applies the ease-out curve to vectors and
 * colors one component at a time.
 */
#include "game/core/Easing.h"

#include <cmath>

namespace game {

// Progress 0 gives start, 0.1 already covers half the distance (2^-1 remains), and 1 leaves 1/1024
// of it.
float Easing::EaseOutExpo(float start, float end, float value) {
  const float d = end - start;
  return d * (1.0f - std::pow(2.0f, -10.0f * value)) + start;
}

float Easing::EaseInOutExpo(float start, float end, float value) {
  const float d = end - start;
  const float w = value * 2.0f;
  // Both halves meet at progress 0.5, where each formula gives the midpoint.
  if (w < 1.0f) return 0.5f * d * std::pow(2.0f, 10.0f * (w - 1.0f)) + start;
  return 0.5f * d * (2.0f - std::pow(2.0f, -10.0f * (w - 1.0f))) + start;
}

engine::Vec3 Easing::VectorEaseOutExpo(const engine::Vec3& start, const engine::Vec3& end, float value) {
  return {EaseOutExpo(start.x, end.x, value), EaseOutExpo(start.y, end.y, value),
          EaseOutExpo(start.z, end.z, value)};
}

engine::Color Easing::ColorEaseOutExpo(const engine::Color& start, const engine::Color& end, float value) {
  return {EaseOutExpo(start.r, end.r, value), EaseOutExpo(start.g, end.g, value),
          EaseOutExpo(start.b, end.b, value), EaseOutExpo(start.a, end.a, value)};
}

}  // namespace game
