#pragma once
// A moving platform: on its step of the shared time step, while its gate is on screen, it slides
// `moveRange` units along one of six directions in `moveDuration` seconds, stays `stayDuration`
// seconds, and slides back to where it was created. Both legs are linear in scaled frame time.
//
// Content fields (defaults): platformType (LEFT_TO_RIGHT), targetTimeStep 0..4 in steps of 0.25 (0),
// moveRange 1..20 units (1), moveDuration 0.1..10 s (1), stayDuration 0.1..10 s (1),
// mpa: path of the object carrying the piece's MovablePieceActivator (required).
// The ball rides the platform when its collider sits on a child of this object on layer "Platforms".
#include <cstdint>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "game/pieces/detail/SlidingPiece.h"

namespace game {

class Platform : public detail::SlidingPiece {
 public:
  // Directions of the outward move, in the parent's frame: x is left to right, +z is the top, +y is up.
  enum PLATFORM_TYPE : std::int32_t {
    LEFT_TO_RIGHT = 0,  // + (r, 0, 0)
    RIGHT_TO_LEFT = 1,  // - (r, 0, 0)
    TOP_TO_BOTTOM = 2,  // + (0, 0, -r)
    BOTTOM_TO_TOP = 3,  // + (0, 0, +r)
    UP_TO_DOWN = 4,     // + (0, -r, 0)
    DOWN_TO_UP = 5,     // + (0, +r, 0)
  };

  static void Describe(engine::Fields<Platform>& f);

 private:
  // The far end of the move: the original position moved by the range in the piece's direction.
  engine::Vec3 GetEndPose() const override;

  PLATFORM_TYPE _platformType = LEFT_TO_RIGHT;
};

}  // namespace game
