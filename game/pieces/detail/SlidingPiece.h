#pragma once
// A time-step piece that slides (Platform, Pusher): it moves its local position out by a whole number
// of units and back.
#include "engine/core/Math.h"
#include "game/pieces/detail/TimeStepMover.h"

namespace game::detail {

class SlidingPiece : public TimeStepMover<engine::Vec3> {
 protected:
  // The timing fields and moveRange 1..20 units (1).
  template <class T>
  static void DescribeSlide(engine::Fields<T>& f) {
    DescribeTiming(f);
    MoveRangeField(f, "moveRange", static_cast<int T::*>(&T::_moveRange));
  }

  int moveRange() const { return _moveRange; }

 private:
  int _moveRange = 1;
};

}  // namespace game::detail
