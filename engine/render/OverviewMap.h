#pragma once
// A top-down picture of a whole scene: an orthographic view looking straight down (+x to the right, +z up
// in the picture), fitted to the bounds of everything the scene's cameras draw, with a route drawn over it
// as a line through marked points. Level authors use it to see a level at a glance (`tiltscape --map`).
//
// The scene is drawn by the real renderer: each active camera of the scene, lowest depth first, draws
// the layers it takes (with its own clear) from the overview's pose instead of its own; overlays (the
// interface) are left out.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Aabb.h"
#include "engine/render/Image.h"
#include "engine/render/OrthoCamera.h"

namespace engine {

class Scene;
class RenderSystem;

// The line drawn over the map, and the marks at its points.
struct OverviewRoute {
  struct Point {
    Vec3 at{0.0f};
    bool wait = false;  // a place to stop and wait: marked larger and ringed
  };
  std::vector<Point> points;
  // Unlit, so a picture shows exactly these colours where the line and the marks are.
  static inline const Color kLineColor{1.0f, 0.0f, 1.0f, 1.0f};
  static inline const Color kWaitColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// World bounds of what the active cameras draw (renderables that have bounds, on the cameras' layers).
// Empty when nothing is drawn.
Aabb OverviewBounds(const RenderSystem& render);

// The picture size that keeps the bounds' aspect (x across, z up) with `longSide` pixels on the long
// side (at least 64 on the short one).
glm::ivec2 OverviewPictureSize(const Aabb& bounds, int longSide);

// The straight-down view that shows all of `bounds` on a picture of width / height `aspect`, with
// `margin` of the larger extent left around it.
OrthoCamera OverviewCamera(const Aabb& bounds, float aspect, float margin = 0.05f);

// Draws the scene from `camera` with the route over it and returns the frame, top row first. Needs a
// display (an offscreen one is enough); empty without one.
Image DrawOverview(Scene& engine, RenderSystem& render, const OrthoCamera& camera, const OverviewRoute& route);

}  // namespace engine
