/*
 * Restores normal engine speed and turns seconds into clock text.
 */
#include "game/core/Misc.h"

#include "engine/platform/Engine.h"

namespace game {

void Misc::ResetTimeScale() {
  engine::Engine& e = engine::Engine::current();
  e.SetTimeScale(1.0f);
  e.SetFixedDeltaTime(e.time().timeScale * 0.02f);
}

// 125 seconds splits into 2 and 5, giving "02:05"; 6000 gives "100:00".
std::string Misc::ToMilitaryTime(int seconds) {
  const int minutes = seconds / 60;
  const int rest = seconds % 60;
  auto twoDigits = [](int v) { return (v <= 9 ? "0" : "") + std::to_string(v); };
  return twoDigits(minutes) + ":" + twoDigits(rest);
}

}  // namespace game
