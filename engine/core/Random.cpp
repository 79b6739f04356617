#include "engine/core/Random.h"

namespace engine {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
  _state[0] = SplitMix(seed);
  _state[1] = SplitMix(seed);
}

// xorshift128+: fast, good enough for gameplay randomness.
std::uint32_t Random::NextU32() {
  std::uint64_t s1 = _state[0];
  const std::uint64_t s0 = _state[1];
  _state[0] = s0;
  s1 ^= s1 << 23;
  _state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return static_cast<std::uint32_t>((_state[1] + s0) >> 32);
}

float Random::Range(float min, float max) {
  // Dividing by 2^32 - 1 makes both 0 and 1 reachable, so both ends of the range can be drawn.
  const double u = static_cast<double>(NextU32()) / 4294967295.0;
  return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection sampling removes the modulo bias.
  const std::uint64_t limit = (0x100000000ull / span) * span;
  std::uint64_t r;
  do r = NextU32(); while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

}  // namespace engine
