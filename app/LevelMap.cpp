/*
 * Draws one level from above into a PNG. It loads the scene, runs one frame, gathers the autopilot
 * route, and only then opens an offscreen display, because the default picture size comes from the
 * bounds of the level and route. Failures go through Refuse, which prints the reason and gives the
 * exit status.
 */
#include "app/LevelMap.h"

#include <cstdio>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/render/OverviewMap.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Level.h"
#include "game/player/AutopilotRoute.h"

namespace app {
namespace {

constexpr int kExitBadStart = 2;
constexpr int kDefaultLongSide = 1024;

int Refuse(const std::string& message) {
  std::fprintf(stderr, "tiltscape: --map: %s\n", message.c_str());
  return kExitBadStart;
}

// Returns the first match in the engine's object order, or null when no object has the component.
template <class T>
T* FindComponent(const engine::Engine& engine) {
  for (const auto& o : engine.objects())
    if (T* c = o->GetComponent<T>()) return c;
  return nullptr;
}

// The route from where the ball starts through every waypoint; stops and waits are marked.
engine::OverviewRoute RouteOf(const game::Level& level, const game::AutopilotRoute* route) {
  engine::OverviewRoute out;
  if (const engine::SceneObject* start = level.currentRespawnArea())
    out.points.push_back({start->transform().position(), false});
  // A level without a route still gets its start point. A waitStep of 0 counts as a wait, while a
  // waitSeconds of 0 does not.
  if (route)
    for (const auto& w : route->waypoints()) out.points.push_back({w.at, w.stop || w.waitStep >= 0.0f || w.waitSeconds > 0.0f});
  return out;
}

}  // namespace

int WriteLevelMap(engine::Engine& engine, const Options& options) {
  const std::string& scene = options.scene;
  if (!engine.assets().HasScene(scene)) return Refuse("there is no scene '" + scene + "' in the content");
  if (!engine.LoadSceneNow(scene)) return Refuse("scene '" + scene + "' could not be loaded");
  const game::Level* level = FindComponent<game::Level>(engine);
  if (!level) return Refuse("scene '" + scene + "' is not a level (it has no Level component)");
  // The first frame starts every component; moving pieces wait for the time step, so they are at rest.
  engine.RunFrame(1.0f / static_cast<float>(options.fps));

  auto* render = engine.system<engine::RenderSystem>();
  const engine::OverviewRoute route = RouteOf(*level, FindComponent<game::AutopilotRoute>(engine));
  engine::Aabb bounds = engine::OverviewBounds(*render);
  // Waypoints may lie outside what is drawn, so the bounds grow to keep the whole route in the
  // picture.
  for (const auto& p : route.points) bounds.Encapsulate(p.at);
  // Testing the width is enough, since the command line sets both sides together.
  const glm::ivec2 size = options.windowWidth > 0 ? glm::ivec2(options.windowWidth, options.windowHeight)
                                                  : engine::OverviewPictureSize(bounds, kDefaultLongSide);

  engine::GraphicsDeviceOptions display;
  display.offscreen = true;
  display.width = size.x;
  display.height = size.y;
  display.highDpi = false;
  display.resizable = false;
  display.vsync = false;
  std::string error;
  if (!render->OpenDisplay(display, &error)) return Refuse("no offscreen display to draw on: " + error);
  // The cast avoids integer division: 720 by 1280 gives 0.5625, not 0.
  const engine::OrthoCamera camera = engine::OverviewCamera(bounds, static_cast<float>(size.x) / size.y);
  const engine::Image picture = engine::DrawOverview(engine, *render, camera, route);
  render->CloseDisplay();
  if (!engine::WritePng(options.mapPath, picture, &error)) return Refuse(error);
  // The picture is already written here; status 1 tells that errors were logged along the way.
  return engine::LoggedErrors().empty() ? 0 : 1;
}

}  // namespace app
