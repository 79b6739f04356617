#pragma once
// The device's acceleration sensor as the game reads it: a vector in units of g, in the device's axes
// (x to the right of the screen, y to its top, z out of its face). Lying flat and face up it reads
// (0, 0, -1). The app provides one to the engine (engine.Provide<Accelerometer>): the desktop's
// simulated pose, a scripted timeline in headless runs, or a phone's real sensor.
#include "engine/core/Math.h"

namespace engine {

class Scene;

class Accelerometer {
 public:
  static constexpr Vec3 FLAT{0.0f, 0.0f, -1.0f};

  virtual ~Accelerometer() = default;
  virtual Vec3 acceleration() const = 0;
};

// The engine's accelerometer reading; without one the device reads as lying flat (said once in the log).
Vec3 CurrentAcceleration(const Scene& engine);

}  // namespace engine
