#pragma once
// The bold run through a level, for the autopilot: waypoints in world space, each optionally a place to
// wait (for a value of the shared time step, or for a number of seconds) before going on.
//
// Field for level authors: "waypoints": a list of
//   {"at": [x, y, z], "radius": 1.0, "speed": 6.0, "waitStep": 1.5, "waitSeconds": 0}
//   at          where to go (world position; only x and z steer)
//   radius      how close counts as reached (default 1.0)
//   speed       top speed towards this point, units/s (default 6)
//   stop        arrive at rest here (default false; true when a wait is given)
//   waitStep    after arriving, wait for this time-step value (0..4, multiples of 0.25; -1 = none)
//   waitSeconds after arriving (and any step wait), hold this long
#include <vector>

#include "engine/core/Math.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

class AutopilotRoute : public engine::Component {
 public:
  struct Waypoint {
    engine::Vec3 at{0.0f};
    float radius = 1.0f;
    float speed = 6.0f;
    bool stop = false;
    float waitStep = -1.0f;
    float waitSeconds = 0.0f;
  };

  static void Describe(engine::Fields<AutopilotRoute>& f);
  const std::vector<Waypoint>& waypoints() const { return _waypoints; }

 private:
  std::vector<Waypoint> _waypoints;
};

}  // namespace game
