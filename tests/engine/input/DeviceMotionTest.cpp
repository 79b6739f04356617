/*
 * Checks FromDeviceMotion, which turns a browser's motion reading into the game's gravity vector
 * or returns nothing when there is no usable reading. One test runs a table of poses through it,
 * the other the readings it must ignore.
 */
#include "engine/input/DeviceMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr double kG = 9.80665;

// W3C readings (m/s^2) as the game's accelerometer reads them (g, flat face up (0, 0, -1)): the sign turned,
// iOS's own sign undone, a rotated screen's axes taken.
TEST(DeviceMotion, ReadingsBecomeTheGamesAccelerometer) {
  struct Case {
    const char* what;
    double x, y, z;
    bool ios;
    int angle;
    Vec3 expected;
  };
  // In the 90-degree row the reading (-0.5, 0, 0.866) g has its sign turned to (0.5, 0, -0.866),
  // and the screen's quarter turn then moves x onto y, giving (0, 0.5, -0.866).
  const Case cases[] = {
      {"flat, face up", 0, 0, kG, false, 0, {0, 0, -1}},
      {"flat on iOS", 0, 0, -kG, true, 0, {0, 0, -1}},
      {"top edge down: the ball rolls up the screen", 0, -0.5 * kG, 0.866 * kG, false, 0, {0, 0.5f, -0.866f}},
      {"right edge down on iOS", 0.5 * kG, 0, -0.866 * kG, true, 0, {0.5f, 0, -0.866f}},
      {"right edge down, screen turned a quarter anticlockwise: its top is down", -0.5 * kG, 0, 0.866 * kG, false,
       90, {0, 0.5f, -0.866f}},
      {"top edge down, screen turned a quarter clockwise: its right is down", 0, -0.5 * kG, 0.866 * kG, false, 270,
       {0.5f, 0, -0.866f}},
      {"right edge down, screen upside down: its left is down", -0.5 * kG, 0, 0.866 * kG, false, 180,
       {-0.5f, 0, -0.866f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Vec3> g = FromDeviceMotion(c.x, c.y, c.z, c.ios, c.angle);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->x, c.expected.x, 1e-5f);
    EXPECT_NEAR(g->y, c.expected.y, 1e-5f);
    EXPECT_NEAR(g->z, c.expected.z, 1e-5f);
  }
}

TEST(DeviceMotion, EmptyReadingsAreIgnored) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(FromDeviceMotion(nan, nan, nan, false, 0));
  // One missing component is enough to discard the whole reading.
  EXPECT_FALSE(FromDeviceMotion(0, nan, kG, false, 0));
  EXPECT_FALSE(FromDeviceMotion(0, 0, 0, true, 0));
  // A weak reading still counts: 0.1 m/s^2 is far below gravity but gives a direction, which all
  // zeros cannot.
  EXPECT_TRUE(FromDeviceMotion(0, 0, 0.1, false, 0));
}

}  // namespace
}  // namespace engine
