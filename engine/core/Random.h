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

  // The whole state, so that a recorded attempt can start where its recording started.
  struct State {
    std::uint64_t a = 0, b = 0;
    bool operator==(const State&) const = default;
  };
  State state() const { return {_state[0], _state[1]}; }
  void Restore(const State& s) {
    _state[0] = s.a;
    _state[1] = s.b;
  }

 private:
  std::uint64_t _state[2];
};

}  // namespace engine
