#pragma once
// A bridge flap: on its step of the shared time step, while its gate is on screen, it swings a quarter
// turn about its own z axis (up or down) in `moveDuration` seconds, stays `stayDuration` seconds, and
// swings back to the rotation it was created with. The hinge is the object's origin: put the flap's
// drawn and solid parts on children offset from it.
//
// Content fields (defaults): bridgeType (UP), targetTimeStep 0..4 in steps of 0.25 (0),
// moveDuration 0.1..10 s (1), stayDuration 0.1..10 s (1),
// mpa: path of the object carrying the piece's MovablePieceActivator (required).
#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "game/pieces/detail/TimeStepMover.h"

namespace game {

class PusherBridge : public detail::TimeStepMover<engine::Quat> {
 public:
  enum BRIDGE_TYPE : std::int32_t {
    UP = 0,    // +90 degrees about z
    DOWN = 1,  // -90 degrees about z
  };

  static void Describe(engine::Fields<PusherBridge>& f);

 private:
  // The original rotation turned a quarter about the flap's own z axis.
  engine::Quat GetEndPose() const override;

  BRIDGE_TYPE _bridgeType = UP;
};

}  // namespace game
