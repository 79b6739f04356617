#pragma once
// A rotating platform: on its step of the shared time step, while its gate is on screen, it makes a
// half turn about the world's vertical axis (the positive way: +x swings towards -z first) in
// `moveDuration` seconds, stays `stayDuration` seconds, and turns back the same way to the rotation it
// was created with. It turns about its own origin: centre its drawn and solid parts (on children) on it.
//
// Content fields (defaults): targetTimeStep 0..4 in steps of 0.25 (0), moveDuration 0.1..10 s (1),
// stayDuration 0.1..10 s (1), mpa: path of the object carrying the piece's MovablePieceActivator (required).
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "game/pieces/detail/TimeStepMover.h"

namespace game {

class RotatingPlatform : public detail::TimeStepMover<engine::Quat> {
 public:
  static void Describe(engine::Fields<RotatingPlatform>& f);

 private:
  // The original rotation turned half about the world's vertical axis, as a local rotation.
  engine::Quat GetEndPose() const override;
};

}  // namespace game
