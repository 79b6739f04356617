/*
 * Init fills in the label and starts two routines that run side by side: Move changes only the
 * position, Fade only the colour. Fade is also the one that ends the label's showing, by handing
 * the object back to PickUpLabelsPool.
 */
#include "game/pieces/PickUpLabel.h"

#include <cassert>
#include <cstdio>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/render/SceneText.h"
#include "game/core/Easing.h"
#include "game/pieces/PickUpLabelsPool.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PickUpLabel);

void PickUpLabel::Describe(engine::Fields<PickUpLabel>& f) { f.Required("text", &PickUpLabel::_text); }

void PickUpLabel::Awake() {
  // Init, Fade and the getters use _text without testing it, so it has to be set by now.
  assert(_text && "PickUpLabel needs its text (the object with the SceneText)");
}

void PickUpLabel::Init(const std::string& text, const engine::Color& color, const engine::Vec3& startPosition) {
  // A label re-initialised while still showing starts over rather than running two animations.
  StopRoutine(_moveCO);
  StopRoutine(_fadeCO);
  _text->SetText(text);
  _text->SetColor(color);
  transform().SetPosition(startPosition);
  _moveCO = StartRoutine(Move());
  _fadeCO = StartRoutine(Fade());
}

const std::string& PickUpLabel::text() const { return _text->text(); }
const engine::Color& PickUpLabel::color() const { return _text->color(); }

engine::Routine PickUpLabel::Move() {
  float t = 0.0f;
  const engine::Vec3 start = transform().position();
  const engine::Vec3 end = start + engine::Vec3(0.0f, MOVE_RANGE, 0.0f);
  // Formatted in place (as glm::to_string writes vectors): a label rises during play.
  char line[192];
  std::snprintf(line, sizeof line, "PickUpLabel.Move vec3(%f, %f, %f) -> vec3(%f, %f, %f)", start.x, start.y, start.z,
                end.x, end.y, end.z);
  engine::LogInfo(line);
  while (t < 1.0f) {
    // Written before t advances, so the first position is for t = 0 and t = 1 is never reached: at
    // a steady 60 frames a second the last t is about 0.98.
    transform().SetPosition(Easing::VectorEaseOutExpo(start, end, t));
    t += engine().time().deltaTime * SPEED;
    co_await engine::NextFrame();
  }
}

engine::Routine PickUpLabel::Fade() {
  // The delay and the one-second fade take about 1.5 s together, longer than the 1 s rise. With
  // SPEED below about 0.67 the label would go back to the pool still rising.
  co_await engine::Seconds(FADE_DELAY);
  float t = 0.0f;
  const engine::Color start = _text->color();
  // Only alpha differs from the start colour: an opaque label is at alpha 0.75 when t is 0.25.
  _endColor = engine::Color(start.r, start.g, start.b, 0.0f);
  while (t < 1.0f) {
    _text->SetColor(glm::mix(start, _endColor, t));
    t += engine().time().deltaTime;
    co_await engine::NextFrame();
  }
  PickUpLabelsPool::Instance().AddToPool(object());
}

}  // namespace game
