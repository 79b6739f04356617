#pragma once
// Small seeded generator (PCG32). The synthesiser uses only this, never <random>'s distributions, so every
// build renders bit-identical audio on every standard library.
#include <cstdint>
#include <string_view>

namespace synth {

class Rng {
public:
  explicit Rng(uint64_t seed);

  uint32_t NextU32();
  // Uniform in [0, 1).
  float Uniform();
  // Uniform in [-1, 1).
  float Bipolar();
  // Uniform integer in [0, n); n > 0.
  int Below(int n);
  bool Chance(float probability);

private:
  uint64_t _state;
  uint64_t _increment;
};

// A stable seed from a name (FNV-1a), so each clip and track has its own stream.
uint64_t SeedFromName(std::string_view name);

}  // namespace synth
