#pragma once
// Engine time as components and routines read it. Written only by the frame loop.
#include <cstdint>

namespace engine {

struct Time {
  double time = 0.0;           // scaled seconds since the engine started
  double unscaledTime = 0.0;   // real (unscaled) seconds since the engine started
  float deltaTime = 0.0f;      // scaled length of the current frame
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;      // 0 freezes scaled time, physics and second waits
  float fixedDeltaTime = 0.02f;  // length of one physics step (scaled seconds)
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;    // true while physics-step calls run

  // The frame time a component should integrate with in the entry point it is in.
  float frameDelta() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

}  // namespace engine
