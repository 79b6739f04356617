#include "engine/input/DesktopTilt.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kStandardGravity = 9.80665f;
constexpr float kMaxPitch = 1.55f;  // just short of a quarter turn, where roll stops meaning anything

float ApplyDeadZone(float v, float zone) {
  const float a = std::abs(v);
  if (a <= zone) return 0.0f;
  return std::copysign((a - zone) / (1.0f - zone), v);
}

}  // namespace

Vec3 DesktopTilt::AccelerationFor(float pitch, float roll) {
  return {std::sin(roll) * std::cos(pitch), std::sin(pitch), -std::cos(roll) * std::cos(pitch)};
}

Vec3 DesktopTilt::FromControllerSensor(const Vec3& a) {
  // Gravity points against what the sensor measures at rest; the controller's face normal (+y) is the
  // phone's screen normal (+z), and its far edge (-z) is the phone's top edge (+y).
  return Vec3(-a.x, a.z, -a.y) / kStandardGravity;
}

void DesktopTilt::SetControllerGravity(std::optional<Vec3> gravity) {
  if (!gravity || glm::length(*gravity) < 1e-3f) {
    _controllerGravity.reset();
    return;
  }
  // Smoothed in Update; the first reading is taken as it is.
  if (!_controllerGravity) _controllerGravity = glm::normalize(*gravity);
  _pendingGravity = glm::normalize(*gravity);
}

void DesktopTilt::Reset() {
  _pitch = _roll = _heldPitch = _heldRoll = 0.0f;
  _controllerGravity.reset();
  _dragDown = _dragActive = false;
}

void DesktopTilt::Update(const InputState& input, float dt) {
  const float key = glm::radians(_tuning.keyTiltDegrees);
  const float limit = glm::radians(_tuning.maxTiltDegrees);

  // Through the bindings: a tilt direction moved to another key no longer tilts from its old one.
  auto held = [&](Action a) { return input.ActionDown(a) ? 1.0f : 0.0f; };
  float targetRoll = (held(Action::TiltRight) - held(Action::TiltLeft)) * key;
  float targetPitch = (held(Action::TiltUp) - held(Action::TiltDown)) * key;

  const Vec2 stick = input.leftStick();
  targetRoll += ApplyDeadZone(stick.x, _tuning.stickDeadZone) * key;
  targetPitch += ApplyDeadZone(stick.y, _tuning.stickDeadZone) * key;

  for (const PointerEvent& e : input.pointerEvents()) {
    if (e.id != 0 && !(_tuning.touchDrags && e.id == 1)) continue;  // the mouse; touches are taps
    if (e.type == PointerEvent::Type::Down) {
      _dragDown = true;
      _dragActive = false;
      _dragStart = _dragNow = e.position;
    } else if (e.type == PointerEvent::Type::Move && _dragDown) {
      _dragNow = e.position;
      if (glm::length(_dragNow - _dragStart) > _tuning.dragDeadZonePixels) _dragActive = true;
    } else if (e.type == PointerEvent::Type::Up) {
      _dragDown = _dragActive = false;
    }
  }
  if (_dragActive) {
    const Vec2 d = (_dragNow - _dragStart) * glm::radians(_tuning.dragDegreesPerPixel);
    targetRoll += d.x;
    targetPitch -= d.y;  // screen y runs down
  }
  targetRoll = std::clamp(targetRoll, -limit, limit);
  targetPitch = std::clamp(targetPitch, -limit, limit);

  const float follow = 1.0f - std::exp(-_tuning.easeRate * std::max(dt, 0.0f));
  _heldPitch += (targetPitch - _heldPitch) * follow;
  _heldRoll += (targetRoll - _heldRoll) * follow;

  float basePitch = 0.0f, baseRoll = 0.0f;
  if (_controllerGravity) {
    const float smooth = 1.0f - std::exp(-_tuning.sensorSmoothingRate * std::max(dt, 0.0f));
    _controllerGravity = glm::normalize(*_controllerGravity + (_pendingGravity - *_controllerGravity) * smooth);
    const Vec3 g = *_controllerGravity;
    basePitch = std::asin(std::clamp(g.y, -1.0f, 1.0f));
    baseRoll = std::atan2(g.x, -g.z);
  }
  _pitch = std::clamp(basePitch + _heldPitch, -kMaxPitch, kMaxPitch);
  _roll = baseRoll + _heldRoll;
}

}  // namespace engine
