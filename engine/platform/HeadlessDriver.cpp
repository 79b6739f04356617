#include "engine/platform/HeadlessDriver.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"

namespace engine {

bool RunHeadless(Engine& engine, double seconds, int fps) {
  const float frame = 1.0f / static_cast<float>(fps);
  const double end = engine.time().time + seconds;
  // Real time may run ahead of game time (slow motion); ten times the asked length is the limit.
  const double realLimit = engine.time().unscaledTime + seconds * 10.0 + 10.0;
  while (engine.time().time + 1e-9 < end && !engine.quitRequested()) {
    if (engine.time().unscaledTime > realLimit) {
      LogError("headless run stopped: game time stood still (time scale " +
               std::to_string(engine.time().timeScale) + ")");
      return false;
    }
    engine.RunFrame(frame);
  }
  return true;
}

void RunHeadlessFrames(Engine& engine, const std::function<std::optional<float>()>& nextFrameTime) {
  while (!engine.quitRequested()) {
    const std::optional<float> dt = nextFrameTime();
    if (!dt) return;
    engine.RunFrame(*dt);
  }
}

}  // namespace engine
