/*
 * Supplies what sets a platform apart from other sliding pieces: the direction names its content
 * may use and the far end of its slide.
 */
#include "game/pieces/Platform.h"

#include "game/pieces/MovablePieceActivator.h"
#include "game/pieces/detail/SlideOffset.h"

namespace engine {
template <>
struct EnumNames<game::Platform::PLATFORM_TYPE> {
  using T = game::Platform::PLATFORM_TYPE;
  // A new direction needs its name here and a case in SlideOffset, which otherwise returns a zero
  // offset.
  static constexpr std::pair<const char*, T> values[] = {
      {"LEFT_TO_RIGHT", T::LEFT_TO_RIGHT}, {"RIGHT_TO_LEFT", T::RIGHT_TO_LEFT}, {"TOP_TO_BOTTOM", T::TOP_TO_BOTTOM},
      {"BOTTOM_TO_TOP", T::BOTTOM_TO_TOP}, {"UP_TO_DOWN", T::UP_TO_DOWN},       {"DOWN_TO_UP", T::DOWN_TO_UP}};
};
}  // namespace engine

namespace game {

ENGINE_REGISTER_COMPONENT(Platform);

void Platform::Describe(engine::Fields<Platform>& f) {
  f.Field("platformType", &Platform::_platformType);
  DescribeSlide(f);
}

engine::Vec3 Platform::GetEndPose() const {
  // With TOP_TO_BOTTOM and a range of 3, an original position of (1, 0, 5) gives (1, 0, 2).
  return originalPose() + detail::SlideOffset(_platformType, static_cast<float>(moveRange()));
}

}  // namespace game
