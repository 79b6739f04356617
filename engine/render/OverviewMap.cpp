/*
 * Renders a scene from straight above into an image, with a route on top. OverviewBounds gathers
 * what the active cameras can draw, OverviewPictureSize turns those bounds into pixels,
 * OverviewCamera fits a view to them, and DrawOverview renders and reads back the frame. The steps
 * share one layout along y: the camera sits kCameraLift above the highest piece and the route lies
 * halfway between them, so a change to the lift or the clip planes must keep the route inside the
 * view.
 */
#include "engine/render/OverviewMap.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// Sizes of the route's drawing, in pixels of the picture.
constexpr float kLinePixels = 4.0f;
constexpr float kMarkPixels = 11.0f;
// Drawn beneath the 11-pixel mark, so a rim of (19 - 11) / 2 = 4 pixels shows around it.
constexpr float kWaitRingPixels = 19.0f;
// The camera sits this far above the highest piece; the route is drawn just below the camera.
constexpr float kCameraLift = 3.0f;

// Layer 3 tests mask bit 8. The range check comes first because shifting by a negative count or by
// 32 or more is undefined.
bool DrawnBy(const Camera& camera, const Renderable& r) {
  const int layer = r.object().layer();
  return layer >= 0 && layer < 32 && (camera.LayerMask() & (1u << layer));
}

std::vector<Camera*> ActiveCamerasByDepth(const RenderSystem& render) {
  std::vector<Camera*> cameras;
  for (Camera* c : render.cameras())
    if (c->isActiveAndEnabled()) cameras.push_back(c);
  // Stable, so cameras of equal depth keep the render system's order and the picture does not
  // vary.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return cameras;
}

// A flat piece of the route lying at height y: a box `across` wide from a to b, or a disc when a == b.
Mat4 FlatBar(const Vec3& a, const Vec3& b, float y, float across) {
  const Vec3 from(a.x, y, a.z), to(b.x, y, b.z);
  const Vec3 d = to - from;
  const float length = std::sqrt(d.x * d.x + d.z * d.z);
  Mat4 m = glm::translate(Mat4(1.0f), (from + to) * 0.5f);
  // Turns the box's z axis onto d: for d = (3, 0, 4) it becomes (0.6, 0, 0.8), and the scale
  // below, applied first, makes the box 5 long.
  m = glm::rotate(m, std::atan2(d.x, d.z), Vec3(0.0f, 1.0f, 0.0f));
  return glm::scale(m, Vec3(across, 0.01f, length));
}

Mat4 FlatDisc(const Vec3& at, float y, float diameter) {
  const Mat4 m = glm::translate(Mat4(1.0f), Vec3(at.x, y, at.z));
  return glm::scale(m, Vec3(diameter, 0.005f, diameter));  // the cylinder is 2 high
}

void DrawRoute(Renderer& renderer, RenderSystem& render, const OrthoCamera& camera, int pictureHeight,
               const OverviewRoute& route) {
  if (route.points.empty()) return;
  // World units per pixel, which keeps the route equally thick at any map size: size 10 on 1000
  // rows gives 0.02, so a 4-pixel line is 0.08 wide.
  const float pixel = 2.0f * camera.size / static_cast<float>(std::max(pictureHeight, 1));
  const float top = camera.position.y - kCameraLift * 0.5f;
  Material line(Shading::Unlit);
  line.SetColor("_Color", OverviewRoute::kLineColor);
  Material wait(Shading::Unlit);
  wait.SetColor("_Color", OverviewRoute::kWaitColor);
  const MeshHandle box = render.GpuMesh(BuiltinMesh(MeshKind::Box));
  const MeshHandle disc = render.GpuMesh(BuiltinMesh(MeshKind::Cylinder, 20));

  for (std::size_t i = 1; i < route.points.size(); ++i)
    renderer.DrawMesh(box, line, FlatBar(route.points[i - 1].at, route.points[i].at, top, kLinePixels * pixel));
  // Rings lie 0.1 and marks 0.2 above the line, so the depth test puts each on top of the one
  // before.
  for (const OverviewRoute::Point& p : route.points) {
    if (p.wait) renderer.DrawMesh(disc, wait, FlatDisc(p.at, top + 0.1f, kWaitRingPixels * pixel));
    renderer.DrawMesh(disc, line, FlatDisc(p.at, top + 0.2f, kMarkPixels * pixel));
  }
}

}  // namespace

Aabb OverviewBounds(const RenderSystem& render) {
  const std::vector<Camera*> cameras = ActiveCamerasByDepth(render);
  Aabb all;
  for (const Renderable* r : render.renderables()) {
    if (!r->isActiveAndEnabled()) continue;
    Aabb bounds;
    if (!r->WorldBounds(bounds) || bounds.IsEmpty()) continue;
    // Something no active camera takes would only shrink the rest of the picture.
    if (std::none_of(cameras.begin(), cameras.end(), [&](const Camera* c) { return DrawnBy(*c, *r); })) continue;
    all.Encapsulate(bounds.min);
    all.Encapsulate(bounds.max);
  }
  return all;
}

glm::ivec2 OverviewPictureSize(const Aabb& bounds, int longSide) {
  if (bounds.IsEmpty()) return {longSide, longSide};
  const float across = std::max(bounds.max.x - bounds.min.x, 1e-3f);
  const float up = std::max(bounds.max.z - bounds.min.z, 1e-3f);
  // Bounds of 20 x 5 with a long side of 1000 give 1000 x 250. At 100 x 2 the short side would be
  // 20 and is raised to 64.
  const auto shortSide = [&](float ratio) { return std::max(64, static_cast<int>(std::lround(longSide * ratio))); };
  if (across >= up) return {longSide, shortSide(up / across)};
  return {shortSide(across / up), longSide};
}

OrthoCamera OverviewCamera(const Aabb& bounds, float aspect, float margin) {
  const Aabb b = bounds.IsEmpty() ? Aabb::FromCenterExtents(Vec3(0.0f), Vec3(5.0f)) : bounds;
  const Vec3 half = b.Extents();
  const float pad = margin * 2.0f * std::max(half.x, half.z);
  OrthoCamera camera;
  camera.position = Vec3(b.Center().x, b.max.y + kCameraLift, b.Center().z);
  // Looking along -y with +z up on screen: a quarter turn about x takes the camera's +Z to -y.
  camera.rotation = glm::angleAxis(glm::half_pi<float>(), Vec3(1.0f, 0.0f, 0.0f));
  // The larger need wins. Bounds of 20 x 10 with margin 0.05 have a pad of 1; at aspect 2, z needs
  // 5 + 1 = 6 and x needs 11 / 2 = 5.5, so size is 6.
  camera.size = std::max({half.z + pad, (half.x + pad) / std::max(aspect, 1e-3f), 1.0f});
  camera.nearClip = 0.1f;
  camera.farClip = (b.max.y - b.min.y) + 2.0f * kCameraLift;
  return camera;
}

Image DrawOverview(Scene& engine, RenderSystem& render, const OrthoCamera& camera, const OverviewRoute& route) {
  Renderer* renderer = render.renderer();
  if (!renderer) return {};
  // One ordinary frame first: the render system loads what it needs on first use (the scene font).
  render.DrawFrame(engine);

  renderer->BeginFrame();
  renderer->SetLight(render.light());
  for (Camera* c : ActiveCamerasByDepth(render)) {
    // Pose, size and viewport come from the overview; only the clear settings are the scene
    // camera's.
    OrthoCamera view = camera;
    view.clear = c->clearFlags();
    view.clearColor = c->backgroundColor();
    renderer->BeginCamera(view);
    DrawContext context{*renderer, render, view};
    for (Renderable* r : render.renderables())
      if (DrawnBy(*c, *r)) r->Draw(context);
    renderer->EndCamera();
  }
  OrthoCamera over = camera;
  // Keeps the finished picture but drops its depth, so no scene geometry can hide the route.
  over.clear = CameraClear::DepthOnly;
  renderer->BeginCamera(over);
  DrawRoute(*renderer, render, over, render.device()->drawableSize().y, route);
  renderer->EndCamera();
  renderer->EndFrame();
  return renderer->ReadPixels();
}

}  // namespace engine
