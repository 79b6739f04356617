#pragma once
// Seeded random source. Deterministic for a given seed on every platform (no std distributions).
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);

  // Uniform float in [min, max]: both ends can be drawn.
  float Range(float min, float max);
  // Uniform integer in [min, max): the top is excluded. Returns min when max <= min.
  int Range(int min, int max);
  // Uniform in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }
  std::uint32_t NextU32();

 private:
  std::uint64_t _state[2];
};

}  // namespace engine
