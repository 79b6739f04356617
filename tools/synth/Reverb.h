#pragma once
// A small room: eight damped comb filters in parallel into four all-pass diffusers (the classic Schroeder
// layout with the well-known mutually prime delay lengths, scaled to the sample rate).
#include <array>
#include <cstddef>
#include <vector>

namespace synth {

class Reverb {
public:
  // room 0 (small) .. 1 (hall); damping 0 (bright) .. 1 (dark).
  Reverb(double sampleRate, float room, float damping);

  // The reverberated signal only.
  float Process(float input);

private:
  struct Comb {
    std::vector<float> line;
    size_t position = 0;
    float low = 0.0f;
  };
  struct AllPass {
    std::vector<float> line;
    size_t position = 0;
  };
  std::array<Comb, 8> _combs;
  std::array<AllPass, 4> _allPasses;
  float _feedback;
  float _damping;
};

}  // namespace synth
