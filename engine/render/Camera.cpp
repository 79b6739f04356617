/*
 * Holds a camera's settings and turns them into an OrthoCamera on demand. The aspect and both
 * point conversions go through View(), so a changed setting or a moved object counts from the next
 * call, with no cache to refresh. Layer names are resolved just as late, in LayerMask. Enabling
 * and disabling add the camera to the RenderSystem and remove it.
 */
#include "engine/render/Camera.h"

#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/detail/RenderEnums.h"
#include "engine/scene/Scene.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera);

void Camera::Describe(Fields<Camera>& f) {
  f.Field("orthographicSize", &Camera::_orthographicSize);
  f.Custom("referenceAspect", [](Camera& c, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, c._referenceAspect, ctx);
    if (c._referenceAspect < 0.0f) ctx.Fail("referenceAspect must be 0 or above, got " + DescribeJson(j));
  });
  f.Field("nearClip", &Camera::_nearClip);
  f.Field("farClip", &Camera::_farClip);
  f.Field("depth", &Camera::_depth);
  f.Field("clearFlags", &Camera::_clearFlags);
  f.Field("backgroundColor", &Camera::_backgroundColor);
  f.Field("viewport", &Camera::_viewport);
  // Giving the field at all ends the draw-everything default: with an empty list LayerMask()
  // starts from 0, not from all bits.
  f.Custom("cullingMask", [](Camera& c, const nlohmann::json& j, const FieldContext& ctx) {
    ParseValue(j, c._cullingMask, ctx);
    c._allLayers = false;
  });
  f.Field("hiddenLayers", &Camera::_hiddenLayers);
}

float Camera::aspect() const {
  const Screen* screen = scene().service<Screen>();
  const Vec2 size = screen ? screen->size : Screen{}.size;
  return View().AspectFor(static_cast<int>(size.x), static_cast<int>(size.y));
}

OrthoCamera Camera::View() const {
  OrthoCamera c;
  c.position = transform().position();
  c.rotation = transform().rotation();
  c.size = _orthographicSize;
  c.referenceAspect = _referenceAspect;
  c.nearClip = _nearClip;
  c.farClip = _farClip;
  c.viewport = {_viewport.x, _viewport.y, _viewport.z, _viewport.w};
  c.clear = _clearFlags;
  c.clearColor = _backgroundColor;
  return c;
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewportPoint) const {
  return View().ViewportToWorld(viewportPoint, aspect());
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const { return View().WorldToViewport(world, aspect()); }

// Hidden layers are cleared last, so they win over the culling mask. With culled-in layers at
// indices 0 and 3 the mask is 1 | 8 = 9; hiding the one at 3 leaves 1. The shifts need indices
// below 32.
std::uint32_t Camera::LayerMask() const {
  const LayerTable& layers = scene().layers();
  std::uint32_t mask = 0;
  if (_allLayers) {
    mask = 0xffffffffu;
  } else {
    for (const std::string& name : _cullingMask)
      if (const auto index = layers.Find(name)) mask |= 1u << *index;
  }
  // A layer the table does not know holds no objects, so naming it changes nothing.
  for (const std::string& name : _hiddenLayers)
    if (const auto index = layers.Find(name)) mask &= ~(1u << *index);
  return mask;
}

void Camera::OnEnable() {
  // Without a RenderSystem the camera is simply not registered; View() and the conversions still
  // work, as they do not use it.
  if (RenderSystem* system = scene().system<RenderSystem>()) system->AddCamera(*this);
}

void Camera::OnDisable() {
  if (RenderSystem* system = scene().system<RenderSystem>()) system->RemoveCamera(*this);
}

}  // namespace engine
