/*
 * Reads a route's waypoint list from level content into the vector the autopilot follows, and
 * reports entries it could not use.
 */
#include "game/player/AutopilotRoute.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(AutopilotRoute);

void AutopilotRoute::Describe(engine::Fields<AutopilotRoute>& f) {
  f.Custom("waypoints", [](AutopilotRoute& route, const nlohmann::json& j, const engine::FieldContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected a list of waypoints, got " + engine::DescribeJson(j));
    // Reading the field again replaces the list rather than adding to it.
    route._waypoints.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
      const nlohmann::json& w = j[i];
      // Each entry gets its own context with its index appended, such as "[2]", so an error names
      // the waypoint at fault. Deferred fixups are handed on to the outer context.
      const engine::FieldContext at(ctx.where() + "[" + std::to_string(i) + "]", [&ctx](auto fixup) { ctx.Defer(std::move(fixup)); });
      if (!w.is_object() || !w.contains("at")) at.Fail("a waypoint needs \"at\": [x, y, z]");
      Waypoint p;
      // Going through the keys present, rather than looking up known ones, lets a misspelt key be
      // reported. Absent keys keep the defaults in Waypoint.
      for (auto it = w.begin(); it != w.end(); ++it) {
        const std::string& key = it.key();
        if (key == "at") engine::ParseValue(*it, p.at, at);
        else if (key == "radius") engine::ParseValue(*it, p.radius, at);
        else if (key == "speed") engine::ParseValue(*it, p.speed, at);
        else if (key == "stop") engine::ParseValue(*it, p.stop, at);
        else if (key == "waitStep") engine::ParseValue(*it, p.waitStep, at);
        else if (key == "waitSeconds") engine::ParseValue(*it, p.waitSeconds, at);
        else at.Fail("unknown waypoint key '" + key + "'");
      }
      // A negative value means no step wait and skips the test. 1.5 leaves no remainder and
      // passes; 1.3 leaves about 0.05 and fails.
      if (p.waitStep >= 0.0f && (p.waitStep > 4.0f || std::fmod(p.waitStep, 0.25f) != 0.0f))
        at.Fail("waitStep must be a time-step value from 0 to 4 in steps of 0.25");
      // Done after all keys are read, so a wait overrides even an explicit "stop": false.
      if (p.waitStep >= 0.0f || p.waitSeconds > 0.0f) p.stop = true;
      route._waypoints.push_back(p);
    }
  });
}

}  // namespace game
