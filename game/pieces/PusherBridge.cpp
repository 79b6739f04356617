#include "game/pieces/PusherBridge.h"

#include <cmath>

#include "game/pieces/MovablePieceActivator.h"

namespace engine {
template <>
struct EnumNames<game::PusherBridge::BRIDGE_TYPE> {
  using T = game::PusherBridge::BRIDGE_TYPE;
  static constexpr std::pair<const char*, T> values[] = {{"UP", T::UP}, {"DOWN", T::DOWN}};
};
}  // namespace engine

namespace game {

ENGINE_REGISTER_COMPONENT(PusherBridge);

void PusherBridge::Describe(engine::Fields<PusherBridge>& f) {
  f.Field("bridgeType", &PusherBridge::_bridgeType);
  DescribeTiming(f);
}

engine::Quat PusherBridge::GetEndPose() const {
  // A quarter turn about z, written exactly: (w, x, y, z) = (cos 45, 0, 0, +-sin 45).
  const float half = std::sqrt(0.5f);
  const engine::Quat quarter(half, 0.0f, 0.0f, _bridgeType == UP ? half : -half);
  return originalPose() * quarter;  // turning on the right turns about the flap's own axis
}

}  // namespace game
