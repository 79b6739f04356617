#pragma once
// The simulated device pose of the desktop: the keyboard (the keys bound to the four tilt directions: the
// arrows, and W/A/S/D beside them, unless the player moved them), a mouse drag, a game
// controller's left stick and a controller's own accelerometer tilt it, and it reads out the
// acceleration a phone held that way would report.
//
// Device axes are a phone's: x to the right of the screen, y to its top edge, z out of the screen.
// Flat and face up the pose reads (0, 0, -1) in g. Pitch tips the top edge down (the ball rolls up the
// screen), roll tips the right edge down (the ball rolls right).
//
// Keys and stick set a held tilt that the pose eases towards, and back to flat when released. A drag
// with the left mouse button (or, where the tuning says so, the first finger) tilts by how far the pointer
// moved from where it went down (up and right tip the top and right edges down). A controller accelerometer gives the base pose, so tilting the
// controller tilts the ball; the other inputs add on top of it.
#include <optional>

#include "engine/core/Math.h"
#include "engine/input/InputState.h"

namespace engine {

struct DesktopTiltTuning {
  float keyTiltDegrees = 25.0f;       // held by a key or a full stick
  float maxTiltDegrees = 45.0f;       // all inputs together, each axis
  float easeRate = 7.0f;              // per second: 1 - e^(-rate t) of the way to the held tilt after t seconds
  float dragDegreesPerPixel = 0.2f;   // at the screen's pixels
  float dragDeadZonePixels = 6.0f;    // a click that barely moves is a tap, not a tilt
  float stickDeadZone = 0.15f;
  float sensorSmoothingRate = 20.0f;  // per second, against sensor jitter
  bool touchDrags = false;            // the first finger drags like the mouse (a browser without motion)
};

class DesktopTilt {
 public:
  explicit DesktopTilt(DesktopTiltTuning tuning = {}) : _tuning(tuning) {}

  // Advances the pose by dt real seconds with this frame's keys, stick and pointer events.
  void Update(const InputState& input, float dt);
  // The latest reading of a controller's accelerometer (device axes, in g, as FromControllerSensor
  // gives it), or nothing when no controller reports one.
  void SetControllerGravity(std::optional<Vec3> gravity);
  // Back to flat, no drag, no controller pose.
  void Reset();

  // The acceleration in g, device axes (unit length).
  Vec3 acceleration() const { return AccelerationFor(_pitch, _roll); }
  float pitch() const { return _pitch; }  // radians
  float roll() const { return _roll; }
  bool dragging() const { return _dragActive; }

  // The acceleration a phone reports at this pose (radians).
  static Vec3 AccelerationFor(float pitch, float roll);
  // A controller accelerometer reading (m/s^2, SDL's controller axes: +x right, +y up out of the
  // controller's face, +z towards the player; at rest it measures the floor pushing up) as the
  // gravity direction in device axes, in g: a controller lying flat reads (0, 0, -1).
  static Vec3 FromControllerSensor(const Vec3& metresPerSecondSquared);

 private:
  DesktopTiltTuning _tuning;
  float _pitch = 0.0f, _roll = 0.0f;              // the pose read out
  float _heldPitch = 0.0f, _heldRoll = 0.0f;      // eased part from keys, stick and drag
  std::optional<Vec3> _controllerGravity;         // smoothed
  Vec3 _pendingGravity{0.0f, 0.0f, -1.0f};         // latest reading
  bool _dragDown = false, _dragActive = false;
  Vec2 _dragStart{0.0f}, _dragNow{0.0f};
};

}  // namespace engine
