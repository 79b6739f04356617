#pragma once
// The tilt controls of the ball: every physics step the device's acceleration pushes the ball by the active
// TiltRule (the calibration, GameData::controlsBaseMatrix, applied). Also counts the distance rolled
// (GameData::km) while unlocked, and switches the ball's rigid-body settings while it is on a ramp.
//
// Content fields:
//   rb  the ball's Rigidbody (object path, "." in the ball's template)
#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

class Controls : public engine::Component {
 public:
  static void Describe(engine::Fields<Controls>& f) { f.Field("rb", &Controls::_rb); }

  // Stops steering and the distance count.
  void Lock();
  // Steers again and (re)starts the distance count; km keeps what it had.
  void Unlock();
  bool locked() const { return _locked; }

  bool onRamp() const { return _onRamp; }
  // On a ramp the ball is heavier, has no drag and may spin fast; off it, it has its normal settings.
  void SetOnRamp(bool onRamp);

  // Values of the last physics step that steered.
  const engine::Vec3& force() const { return _force; }
  float valueX() const { return _valueX; }
  float valueZ() const { return _valueZ; }
  float speedMultiplierZ() const { return _speedMultiplierZ; }

  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;

  void OnPlayerLifeLost();

 private:
  engine::Routine UpdateKm();

  engine::Ref<engine::Rigidbody> _rb;
  engine::Vec3 _force{0.0f};
  float _valueX = 0.0f;
  float _valueZ = 0.0f;
  float _speedMultiplierZ = 0.0f;
  bool _locked = false;
  bool _onRamp = false;
  engine::RoutineHandle _updateKmCO;
};

}  // namespace game
