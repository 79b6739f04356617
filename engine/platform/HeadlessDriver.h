#pragma once
// Runs the engine without a window: fixed frame time, as fast as the machine allows.
#include <functional>
#include <optional>

namespace engine {

class Engine;

// Runs frames of 1/fps seconds until `seconds` of game time have passed. Returns false (with an
// error logged) if game time stopped advancing long before that (time scale left at 0).
bool RunHeadless(Engine& engine, double seconds, int fps);
// Runs frames of the lengths `nextFrameTime` gives (a recorded attempt) until it gives none or the run is asked
// to end.
void RunHeadlessFrames(Engine& engine, const std::function<std::optional<float>()>& nextFrameTime);

}  // namespace engine
