#pragma once
// Taking the state of a level attempt from the running game, and putting a recorded start back.
#include <string>

#include "game/replay/Replay.h"

namespace engine {
class Engine;
class InputState;
}  // namespace engine

namespace game {

// What the level about to load will start from (called as its scene starts loading).
AttemptStart CaptureStart(engine::Engine& engine, const std::string& level);
// Puts the recorded start back as the level's scene starts loading: GameData, the random source, the clocks,
// the recorded tilt rule held for the run, and the recorded keys bound in `input` (when there is one).
void ApplyStart(engine::Engine& engine, const AttemptStart& start, engine::InputState* input);
// The state after the attempt's last frame.
AttemptResult CaptureResult(engine::Engine& engine, AttemptResult::End end, bool exitReached);
// How a replayed result differs from the recorded one ("score 120, recorded 150; ..."); empty when it does not.
std::string Differences(const AttemptResult& recorded, const AttemptResult& replayed);

}  // namespace game
