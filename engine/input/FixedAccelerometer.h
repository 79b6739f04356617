#pragma once
#include "engine/input/Accelerometer.h"

namespace engine {

// A sensor whose reading is set by hand (tests, the desktop's simulated pose).
class FixedAccelerometer final : public Accelerometer {
 public:
  explicit FixedAccelerometer(Vec3 reading = FLAT) : _reading(reading) {}
  void Set(const Vec3& reading) { _reading = reading; }
  Vec3 acceleration() const override { return _reading; }

 private:
  Vec3 _reading;
};

}  // namespace engine
