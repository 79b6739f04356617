#pragma once
// The outward move of a sliding piece (Platform, Pusher) for its direction and range.
#include "engine/core/Math.h"
#include "game/pieces/Platform.h"

namespace game::detail {

inline engine::Vec3 SlideOffset(Platform::PLATFORM_TYPE direction, float range) {
  switch (direction) {
    case Platform::LEFT_TO_RIGHT: return {range, 0.0f, 0.0f};
    case Platform::RIGHT_TO_LEFT: return {-range, 0.0f, 0.0f};
    case Platform::TOP_TO_BOTTOM: return {0.0f, 0.0f, -range};
    case Platform::BOTTOM_TO_TOP: return {0.0f, 0.0f, range};
    case Platform::UP_TO_DOWN: return {0.0f, -range, 0.0f};
    case Platform::DOWN_TO_UP: return {0.0f, range, 0.0f};
  }
  return {0.0f, 0.0f, 0.0f};
}

}  // namespace game::detail
