/*
 * Turns the device's tilt into a force on the ball at each physics step, using the active tilt
 * rule and the stored calibration. Unlock starts a coroutine that adds to the distance count, and
 * Lock halts both it and the pushing.
 */
#include "game/player/Controls.h"

#include "engine/input/Accelerometer.h"
#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/player/TiltRule.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Controls);

namespace {
// Rigid-body settings on and off a ramp.
constexpr float RAMP_MAX_ANGULAR_VELOCITY = 100.0f, NORMAL_MAX_ANGULAR_VELOCITY = 7.0f;
constexpr float RAMP_MASS = 50.0f, NORMAL_MASS = 10.0f;
constexpr float RAMP_DRAG = 0.0f, NORMAL_DRAG = 0.5f;
constexpr float RAMP_ANGULAR_DRAG = 0.0f, NORMAL_ANGULAR_DRAG = 0.5f;
constexpr float KM_INTERVAL = 0.25f;
}  // namespace

void Controls::Awake() { EventManager::Instance().OnPlayerLifeLost.Add(this, &Controls::OnPlayerLifeLost); }

void Controls::OnDestroy() { EventManager::Instance().OnPlayerLifeLost.Remove(this, &Controls::OnPlayerLifeLost); }

void Controls::Lock() {
  // Locking only stops new pushes: the last values and force stay readable, and the ball keeps its
  // velocity.
  _locked = true;
  StopRoutine(_updateKmCO);
}

void Controls::Unlock() {
  _locked = false;
  // Stopping the old routine first means that repeated calls never leave two of them adding to the
  // distance.
  StopRoutine(_updateKmCO);
  _updateKmCO = StartRoutine(UpdateKm());
}

void Controls::SetOnRamp(bool onRamp) {
  // Recorded even when there is no body to apply the settings to.
  _onRamp = onRamp;
  engine::Rigidbody* rb = _rb.get();
  if (!rb) return;
  rb->SetMaxAngularVelocity(onRamp ? RAMP_MAX_ANGULAR_VELOCITY : NORMAL_MAX_ANGULAR_VELOCITY);
  rb->SetMass(onRamp ? RAMP_MASS : NORMAL_MASS);
  rb->SetDrag(onRamp ? RAMP_DRAG : NORMAL_DRAG);
  rb->SetAngularDrag(onRamp ? RAMP_ANGULAR_DRAG : NORMAL_ANGULAR_DRAG);
}

void Controls::OnPlayerLifeLost() {
  // While unlocked, the next FixedUpdate works out both values afresh from the tilt.
  _valueX = 0.0f;
  _valueZ = 0.0f;
}

void Controls::FixedUpdate() {
  if (_locked) return;
  const TiltRule::Push push =
      TiltRule::Active().PushFor(engine::CurrentAcceleration(engine()), GameData::controlsBaseMatrix());
  _valueX = push.valueX;
  _valueZ = push.valueZ;
  _speedMultiplierZ = push.speedMultiplierZ;
  _force = push.force;
  if (engine::Rigidbody* rb = _rb.get()) rb->AddForce(_force);
}

engine::Routine Controls::UpdateKm() {
  while (true) {
    co_await engine::Seconds(KM_INTERVAL);
    // Samples the speed of the moment, vertical part included. A steady 8 units/s adds 0.8 per
    // sample, or about 3.2 each second.
    if (engine::Rigidbody* rb = _rb.get()) GameData::km += glm::length(rb->velocity()) / 10.0f;
  }
}

}  // namespace game
