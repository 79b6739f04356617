#pragma once
// A browser's device-motion reading as the game's accelerometer reads it. Browsers report the W3C's
// accelerationIncludingGravity: m/s^2 in the device's axes, measuring the push that holds the device up
// (lying flat face up, +9.8 on z); iOS reports the opposite sign.
#include <optional>

#include "engine/core/Math.h"

namespace engine {

// The reading in g with the game's sign (flat face up reads (0, 0, -1)), turned into the screen's axes
// when the screen is rotated by `screenAngleDegrees` (the W3C's screen.orientation.angle: 90 when the
// device is turned a quarter anticlockwise). Nothing for an empty reading: a value missing (NaN), or all
// zero (browsers without a sensor).
std::optional<Vec3> FromDeviceMotion(double x, double y, double z, bool ios, int screenAngleDegrees);

}  // namespace engine
