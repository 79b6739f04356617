#pragma once
// A pusher: a block that sweeps across the floor. It moves exactly like a Platform (on its step of
// the shared time step, while its gate is on screen: out `moveRange` units in `moveDuration` seconds,
// stay `stayDuration` seconds, back), along one of four directions in the horizontal plane.
//
// Content fields (defaults): pusherType (LEFT_TO_RIGHT), targetTimeStep 0..4 in steps of 0.25 (0),
// moveRange 1..20 units (1), moveDuration 0.1..10 s (1), stayDuration 0.1..10 s (1),
// mpa: path of the object carrying the piece's MovablePieceActivator (required).
#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "game/pieces/detail/SlidingPiece.h"

namespace game {

class Pusher : public detail::SlidingPiece {
 public:
  // Directions of the outward move, in the parent's frame: x is left to right, +z is the top.
  // Same values and moves as the Platform directions of the same names.
  enum PUSHER_TYPE : std::int32_t {
    LEFT_TO_RIGHT = 0,  // + (r, 0, 0)
    RIGHT_TO_LEFT = 1,  // - (r, 0, 0)
    TOP_TO_BOTTOM = 2,  // + (0, 0, -r)
    BOTTOM_TO_TOP = 3,  // + (0, 0, +r)
  };

  static void Describe(engine::Fields<Pusher>& f);

 private:
  // The far end of the move: the original position moved by the range in the piece's direction.
  engine::Vec3 GetEndPose() const override;

  PUSHER_TYPE _pusherType = LEFT_TO_RIGHT;
};

}  // namespace game
