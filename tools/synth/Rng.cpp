/*
 * Advances a 64-bit state per draw and shapes its scrambled 32-bit output into floats, bounded
 * integers and coin flips.
 */
#include "Rng.h"

#include <cassert>

namespace synth {

Rng::Rng(uint64_t seed) : _state(0), _increment((seed << 1u) | 1u) {
  NextU32();
  _state += seed ^ 0x853c49e6748fea9bULL;
  NextU32();
}

uint32_t Rng::NextU32() {
  const uint64_t old = _state;
  _state = old * 6364136223846793005ULL + _increment;
  const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<uint32_t>(old >> 59u);
  // The mask turns a shift by 32, undefined when rotation is 0, into 0.
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

// 24 bits fit a float exactly, so the largest result stays below 1.
float Rng::Uniform() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

float Rng::Bipolar() { return Uniform() * 2.0f - 1.0f; }

int Rng::Below(int n) {
  assert(n > 0 && "Rng::Below needs a positive bound");
  // With n = 4, a draw of 0x80000000 gives 2.
  return static_cast<int>((static_cast<uint64_t>(NextU32()) * static_cast<uint64_t>(n)) >> 32);
}

bool Rng::Chance(float probability) { return Uniform() < probability; }

uint64_t SeedFromName(std::string_view name) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace synth
