#include "game/player/FallCue.h"

#include <algorithm>

#include "engine/platform/Engine.h"
#include "engine/render/GroundProbe.h"
#include "engine/scene/SceneObject.h"
#include "game/player/Player.h"

namespace game {

ENGINE_REGISTER_COMPONENT(FallCue);

namespace {
// A floor this much farther below the centre than the radius still counts as under the ball: a ramp's
// slope under a rolling ball, a small hop.
constexpr float FLOOR_TOLERANCE = 0.2f;
// A drop shorter than this (from a floor to a death plane just below it) shows no cue.
constexpr float MIN_DROP = 0.5f;
}  // namespace

void FallCue::Describe(engine::Fields<FallCue>& f) {
  f.Required("model", &FallCue::_model)
      .Required("player", &FallCue::_player)
      .Field("radius", &FallCue::_radius)
      .Field("minScale", &FallCue::_minScale)
      .Field("darkest", &FallCue::_darkest)
      .Check([](const FallCue& cue) -> std::string {
        if (!cue._model->GetComponent<engine::MeshRenderer>()) return "model: the object has no MeshRenderer";
        if (cue._minScale < 0.05f || cue._minScale > 1.0f) return "minScale: must lie in 0.05..1";
        if (cue._darkest < 0.0f || cue._darkest > 1.0f) return "darkest: must lie in 0..1";
        return "";
      });
}

void FallCue::Awake() {
  engine::SceneObject& model = *_model;
  _renderer = model.GetComponent<engine::MeshRenderer>();
  _modelScale = model.transform().localScale();
  _modelColor = _renderer->material().GetColor("_Color");
}

void FallCue::Restore() {
  _restHeight.reset();
  Show(0.0f);
}

void FallCue::Update() {
  const engine::Vec3 at = transform().position();
  if (const engine::GroundProbe* probe = engine().service<engine::GroundProbe>()) {
    if (const auto floor = probe->CastDown(at, _radius + FLOOR_TOLERANCE, &object())) {
      _restHeight = floor->point.y + _radius;
      Show(0.0f);
      return;
    }
  }
  float fraction = 0.0f;
  if (_restHeight && _player) {
    const float drop = *_restHeight - _player->currentLevelDeathPlanePositionY();
    if (drop > MIN_DROP) fraction = std::clamp((*_restHeight - at.y) / drop, 0.0f, 1.0f);
  }
  Show(fraction);
}

void FallCue::Show(float fraction) {
  _fraction = fraction;
  _model->transform().SetLocalScale(_modelScale * (1.0f + (_minScale - 1.0f) * fraction));
  const float brightness = 1.0f + (_darkest - 1.0f) * fraction;
  _renderer->material().SetColor(
      "_Color", engine::Color(engine::Vec3(_modelColor) * brightness, _modelColor.a));
}

}  // namespace game
