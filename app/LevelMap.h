#pragma once
// `tiltscape --map FILE --scene NAME`: the top-down overview picture of a whole level, drawn offscreen by
// the real renderer, with the level's autopilot route as a line through its waypoints.
#include "app/CommandLine.h"

namespace engine {
class Engine;
}

namespace app {

// Loads the level, lets it take its first frame (the pieces are still at rest), fits the overview to
// everything drawn and writes the PNG. Returns the exit status: 0 when written, 2 when the scene is
// missing or not a level or the picture cannot be made. Needs the render system installed.
int WriteLevelMap(engine::Engine& engine, const Options& options);

}  // namespace app
