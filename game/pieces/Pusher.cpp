/*
 * Supplies a pusher's four direction names and the far end of its slide, which it gets by turning
 * its direction into the Platform one and sharing SlideOffset with that class.
 */
#include "game/pieces/Pusher.h"

#include "game/pieces/MovablePieceActivator.h"
#include "game/pieces/Platform.h"
#include "game/pieces/detail/SlideOffset.h"

namespace engine {
template <>
struct EnumNames<game::Pusher::PUSHER_TYPE> {
  using T = game::Pusher::PUSHER_TYPE;
  static constexpr std::pair<const char*, T> values[] = {
      {"LEFT_TO_RIGHT", T::LEFT_TO_RIGHT}, {"RIGHT_TO_LEFT", T::RIGHT_TO_LEFT}, {"TOP_TO_BOTTOM", T::TOP_TO_BOTTOM},
      {"BOTTOM_TO_TOP", T::BOTTOM_TO_TOP}};
};
}  // namespace engine

namespace game {

ENGINE_REGISTER_COMPONENT(Pusher);

void Pusher::Describe(engine::Fields<Pusher>& f) {
  f.Field("pusherType", &Pusher::_pusherType);
  DescribeSlide(f);
}

engine::Vec3 Pusher::GetEndPose() const {
  // The cast below keeps only the number, so it is right just as long as both enums number these
  // directions alike; renumbering one of them stops the build here.
  static_assert(static_cast<int>(Pusher::LEFT_TO_RIGHT) == Platform::LEFT_TO_RIGHT &&
                static_cast<int>(Pusher::RIGHT_TO_LEFT) == Platform::RIGHT_TO_LEFT &&
                static_cast<int>(Pusher::TOP_TO_BOTTOM) == Platform::TOP_TO_BOTTOM &&
                static_cast<int>(Pusher::BOTTOM_TO_TOP) == Platform::BOTTOM_TO_TOP);
  const auto direction = static_cast<Platform::PLATFORM_TYPE>(_pusherType);
  // With RIGHT_TO_LEFT and a range of 4, an original position of (6, 0, 2) gives (2, 0, 2).
  return originalPose() + detail::SlideOffset(direction, static_cast<float>(moveRange()));
}

}  // namespace game
