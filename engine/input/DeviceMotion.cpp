/*
 * Converts a browser motion reading to g with the game's sign and turns it into the screen's axes.
 */
#include "engine/input/DeviceMotion.h"

#include <cmath>

namespace engine {

std::optional<Vec3> FromDeviceMotion(double x, double y, double z, bool ios, int screenAngleDegrees) {
  if (std::isnan(x) || std::isnan(y) || std::isnan(z) || (x == 0.0 && y == 0.0 && z == 0.0)) return std::nullopt;
  constexpr double kStandardGravity = 9.80665;
  const double scale = (ios ? 1.0 : -1.0) / kStandardGravity;
  // At 90 degrees c is about 0 and s is 1, so screen x takes -y and screen y takes x, before
  // scaling.
  const double a = screenAngleDegrees * M_PI / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  // The screen's axes are the device's turned by the screen's angle.
  return Vec3(static_cast<float>((x * c - y * s) * scale), static_cast<float>((x * s + y * c) * scale),
              static_cast<float>(z * scale));
}

}  // namespace engine
