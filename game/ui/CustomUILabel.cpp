/*
 * Moves a label between two looks by running one coroutine that eases the text's colour and the
 * object's local position with the same progress value from 0 to 1. Awake takes the laid-out
 * position as the shown end and derives the hidden end from it, so it has to run before Show or
 * Hide. Both of those stop the routines already running before they start their own, which keeps
 * two animations from writing colour and position in the same frame.
 */
#include "game/ui/CustomUILabel.h"

#include <cassert>

#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Easing.h"
#include "game/ui/Rgba8.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CustomUILabel);

using engine::Color;

CustomUILabel::CustomUILabel() : SHOWN_COLOR(Rgba8(255, 255, 255, 255)), HIDDEN_COLOR(Rgba8(255, 255, 255, 0)) {}

void CustomUILabel::Describe(engine::Fields<CustomUILabel>& f) {
  f.Field("label", &CustomUILabel::_label).Check([](const CustomUILabel& c) -> std::string {
    if (!c.object().GetComponent<engine::ui::RectTransform>()) return "needs a RectTransform on its object";
    if (!c._label && !c.object().GetComponent<engine::ui::Text>()) return "needs a Text (on its object or set as 'label')";
    return {};
  });
}

void CustomUILabel::Awake() {
  _rt = object().GetComponent<engine::ui::RectTransform>();
  assert(_rt && "CustomUILabel needs a RectTransform on its object");
  _visiblePos = _rt->localPosition();
  // A label laid out at y = 100 rests at y = 80 while hidden. Both ends are taken once, here, so
  // moving the object later does not change where the animations go.
  _hiddenPos = _visiblePos + engine::Vec3(0.0f, -20.0f, 0.0f);
  if (!_label) _label = object().GetComponent<engine::ui::Text>();
  assert(_label && "CustomUILabel needs a Text (on its object or set as 'label')");
}

void CustomUILabel::SetText(const std::string& text) { _label->SetText(text); }
const std::string& CustomUILabel::text() const { return _label->text(); }

void CustomUILabel::Show(float delay, Callback callback) {
  object().SetActive(true);
  // A stopped routine takes its callback with it, so an interrupted Hide can no longer deactivate
  // the object activated above.
  StopAllRoutines();
  StartRoutine(ShowAnimation(delay, std::move(callback)));
}

engine::Routine CustomUILabel::ShowAnimation(float delay, Callback callback) {
  co_await engine::Seconds(delay);
  // Read after the delay, so the fade begins at the colour the text has by then. The slide instead
  // runs between the two stored positions.
  const Color start = _label->color();
  float t = 0.0f;
  while (t < 1.0f) {
    _label->SetColor(Easing::ColorEaseOutExpo(start, SHOWN_COLOR, t));
    _rt->SetLocalPosition(Easing::VectorEaseOutExpo(_hiddenPos, _visiblePos, t));
    t += engine().time().deltaTime * SPEED;
    co_await engine::NextFrame();
  }
  if (callback) callback();
}

void CustomUILabel::Hide(bool immediate, float delay, Callback callback) {
  StopAllRoutines();
  if (immediate) {
    _label->SetColor(HIDDEN_COLOR);
    _rt->SetLocalPosition(_hiddenPos);
    return;
  }
  StartRoutine(HideAnimation(delay, std::move(callback)));
}

engine::Routine CustomUILabel::HideAnimation(float delay, Callback callback) {
  co_await engine::Seconds(delay);
  const Color start = _label->color();
  float t = 0.0f;
  while (t < 1.0f) {
    _label->SetColor(Easing::ColorEaseOutExpo(start, HIDDEN_COLOR, t));
    _rt->SetLocalPosition(Easing::VectorEaseOutExpo(_visiblePos, _hiddenPos, t));
    t += engine().time().deltaTime * SPEED;
    co_await engine::NextFrame();
  }
  // Inactive first, then the callback: a callback that shows the label again keeps it shown.
  object().SetActive(false);
  if (callback) callback();
}

void CustomUILabel::Stop() { StopAllRoutines(); }

}  // namespace game
