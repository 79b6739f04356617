#pragma once
// Arithmetic on the game's counters (score, lives, seconds): a sum stops at the ends of int instead of
// wrapping (signed overflow is undefined, and a wrapped score turns negative), and a count-up between two
// values never leaves them.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

inline int SaturatingAdd(int a, int b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Single-precision linear interpolation from a to b, t clamped to 0..1, truncated toward zero. Near the ends
// of int a float cannot hold the value exactly: the result is kept between a and b (a float of 2^31 cast to
// int is undefined).
inline int LerpInt(int a, int b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float fa = static_cast<float>(a);
  const double value = fa + (static_cast<float>(b) - fa) * t;
  return static_cast<int>(std::clamp<double>(value, std::min(a, b), std::max(a, b)));
}

}  // namespace game
