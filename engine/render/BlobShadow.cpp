/*
 * Places a dark disc under a target. Update finds the ground and works out point, normal, opacity
 * and scale; Model, WorldBounds and Draw only read that state, so they show the disc as of the
 * last Update. Two caches save work while nothing moves: the last ground cast and the last world
 * bounds.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/render/GroundProbe.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BlobShadow);

BlobShadow::BlobShadow() { _material.SetColor("_Color", Color(0.0f, 0.0f, 0.0f, _opacity)); }

void BlobShadow::Describe(Fields<BlobShadow>& f) {
  f.Field("target", &BlobShadow::_target);
  f.Field("radius", &BlobShadow::_radius);
  f.Field("restHeight", &BlobShadow::_restHeight);
  f.Field("maxDistance", &BlobShadow::_maxDistance);
  f.Field("opacity", &BlobShadow::_opacity);
  f.Field("lift", &BlobShadow::_lift);
}

SceneObject* BlobShadow::Target() const {
  if (SceneObject* t = _target.get()) return t;
  Transform* parent = transform().parent();
  return parent ? &parent->object() : nullptr;
}

void BlobShadow::Update() {
  if (const auto* render = scene().system<RenderSystem>(); render && render->neverDraws()) return;
  SceneObject* target = Target();
  _shown = false;
  if (!target || !target->activeInHierarchy()) return;
  const Vec3 from = target->transform().position();
  if (const GroundProbe* probe = scene().service<GroundProbe>()) {
    // Casts again only when an input of the last cast changed or the probe reports changed ground.
    // A miss is kept too, as `_cast` set with an empty `_castHit`, so a target over a void does
    // not cast every frame.
    if (!_cast || target != _castTarget || from != _castFrom || _maxDistance != _castDistance ||
        probe->GroundChangedBelow(from, _maxDistance, _castStamp)) {
      _castHit = probe->CastDown(from, _maxDistance, target);
      _castStamp = probe->groundStamp();
      _cast = true;
      _castTarget = target;
      _castFrom = from;
      _castDistance = _maxDistance;
    }
    if (!_castHit) return;
    _groundPoint = _castHit->point;
    // Model() needs a unit normal for its rotation, and normalizing a zero vector would give NaN,
    // so a zero normal counts as straight up.
    _groundNormal = glm::length(_castHit->normal) > 0.0f ? glm::normalize(_castHit->normal) : Vec3(0, 1, 0);
  } else {
    _groundPoint = from - Vec3(0.0f, _restHeight, 0.0f);
    _groundNormal = Vec3(0.0f, 1.0f, 0.0f);
  }
  // 0 at rest on the ground, 1 at the farthest distance the shadow is shown from.
  const float height = std::max(0.0f, from.y - _groundPoint.y - _restHeight);
  // The floor keeps the division valid when maxDistance does not exceed restHeight.
  const float span = std::max(_maxDistance - _restHeight, 1e-3f);
  const float rise = std::clamp(height / span, 0.0f, 1.0f);
  // With the defaults, a target 6.25 above the ground has height 5.75 of span 11.5, so rise 0.5,
  // opacity 0.15 and scale 2.6.
  _alpha = _opacity * (1.0f - rise) * (1.0f - rise);
  _scale = 2.0f * _radius * (1.0f + 0.6f * rise);
  _shown = _alpha > 0.003f;
}

Mat4 BlobShadow::Model() const {
  const Quat turn = glm::rotation(Vec3(0.0f, 1.0f, 0.0f), _groundNormal);
  return glm::translate(Mat4(1.0f), _groundPoint + _groundNormal * _lift) * glm::mat4_cast(turn) *
         glm::scale(Mat4(1.0f), Vec3(_scale, 1.0f, _scale));
}

bool BlobShadow::WorldBounds(Aabb& out) const {
  if (!_shown) {
    out = Aabb{};
    return true;
  }
  // Holds everything Model() reads, so equal values mean an equal box; a new input to Model() must
  // be added here or the bounds go stale.
  const Placed now{_groundPoint, _groundNormal, _scale, _lift};
  if (_boundsFor != now) {
    _bounds = _plane->bounds.Transformed(Model());
    _boundsFor = now;
  }
  out = _bounds;
  return true;
}

void BlobShadow::Draw(DrawContext& context) {
  if (!_shown) return;
  _material.SetColor("_Color", Color(0.0f, 0.0f, 0.0f, _alpha));
  context.renderer.DrawMesh(context.system.GpuMesh(_plane), _material, Model());
}

}  // namespace engine
