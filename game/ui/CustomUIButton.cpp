#include "game/ui/CustomUIButton.h"

#include <cassert>

#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Easing.h"
#include "game/ui/Rgba8.h"
#include "game/ui/UISound.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CustomUIButton);

using engine::Color;
using engine::Vec3;

CustomUIButton::CustomUIButton()
    : DISABLED_LABEL_SHOWN_COLOR(Rgba8(88, 8, 251, 127)),
      LABEL_SHOWN_COLOR(Rgba8(88, 8, 251, 255)),
      LABEL_HIDDEN_COLOR(Rgba8(88, 8, 251, 0)),
      DISABLED_IMAGE_COLOR(Rgba8(255, 255, 255, 100)),
      IMAGE_DOWN_COLOR(Rgba8(255, 255, 255, 250)),
      IMAGE_UP_COLOR(Rgba8(255, 255, 255, 200)),
      IMAGE_INVISIBLE_COLOR(Rgba8(255, 255, 255, 0)) {}

void CustomUIButton::Describe(engine::Fields<CustomUIButton>& f) {
  f.Field("button", &CustomUIButton::_button);
  f.Field("label", &CustomUIButton::_label);
}

void CustomUIButton::Awake() {
  _rt = object().GetComponent<engine::ui::RectTransform>();
  assert(_rt && "CustomUIButton needs a RectTransform on its object");
  _visiblePos = _rt->localPosition();
  _hiddenPos = _visiblePos + Vec3(0.0f, -20.0f, 0.0f);
  if (!_button) _button = object().GetComponent<engine::ui::Button>();
  if (!_label) _label = object().GetComponentInChildren<engine::ui::Text>();
  assert(_button && "CustomUIButton needs a Button (on its object or set as 'button')");
  _clickListener = _button->onClick().AddListener([this] { ExecuteClick(); });
  _image = object().GetComponent<engine::ui::Image>();
  assert(_image && "CustomUIButton needs an Image on its object (its background)");
  _image->SetColor(IMAGE_UP_COLOR);
}

void CustomUIButton::OnDestroy() {
  if (_button) _button->onClick().RemoveListener(_clickListener);
}

void CustomUIButton::SetText(const std::string& text) {
  if (_label) _label->SetText(text);
}

void CustomUIButton::SetFontSize(int size) {
  if (_label) _label->SetFontSize(size);
}

bool CustomUIButton::interactable() const { return _button && _button->interactable(); }

void CustomUIButton::SetInteractable(bool interactable) {
  if (_button) _button->SetInteractable(interactable);
}

void CustomUIButton::ExecuteClick() {
  StopRoutine(_tapFeedbackCO);
  _tapFeedbackCO = StartRoutine(TapFeedback());
  UISound::PlayVariant("tap-feedback", 1.0f);
  if (_clickCallback) _clickCallback();
}

engine::Routine CustomUIButton::TapFeedback() {
  _image->SetColor(IMAGE_DOWN_COLOR);
  float t = 0.0f;
  co_await engine::Seconds(TAP_FEEDBACK_STAY);
  while (t < 1.0f) {
    _image->SetColor(Easing::ColorEaseOutExpo(IMAGE_DOWN_COLOR, IMAGE_UP_COLOR, t));
    t += engine().time().deltaTime * SPEED;
    co_await engine::NextFrame();
  }
}

void CustomUIButton::Show(float delay, bool showAsDisabled) {
  object().SetActive(true);
  StopRoutine(_showHideCO);
  _showHideCO = StartRoutine(ShowAnimation(delay, showAsDisabled));
}

engine::Routine CustomUIButton::ShowAnimation(float delay, bool showAsDisabled) {
  co_await engine::Seconds(delay);
  if (!showAsDisabled) SetInteractable(true);
  const Color labelStart = _label ? _label->color() : LABEL_HIDDEN_COLOR;
  const Color imageStart = _image->color();
  const Color labelEnd = showAsDisabled ? DISABLED_LABEL_SHOWN_COLOR : LABEL_SHOWN_COLOR;
  const Color imageEnd = showAsDisabled ? DISABLED_IMAGE_COLOR : IMAGE_UP_COLOR;
  float t = 0.0f;
  while (t < 1.0f) {
    if (_label) _label->SetColor(Easing::ColorEaseOutExpo(labelStart, labelEnd, t));
    _image->SetColor(Easing::ColorEaseOutExpo(imageStart, imageEnd, t));
    _rt->SetLocalPosition(Easing::VectorEaseOutExpo(_hiddenPos, _visiblePos, t));
    t += engine().time().deltaTime * SPEED;
    co_await engine::NextFrame();
  }
}

void CustomUIButton::Hide(bool immediate, float delay) {
  SetInteractable(false);
  StopRoutine(_tapFeedbackCO);
  StopRoutine(_showHideCO);
  if (immediate) {
    if (_label) _label->SetColor(LABEL_HIDDEN_COLOR);
    _image->SetColor(IMAGE_INVISIBLE_COLOR);
    _rt->SetLocalPosition(_hiddenPos);
    object().SetActive(false);
    return;
  }
  _showHideCO = StartRoutine(HideAnimation(delay));
}

engine::Routine CustomUIButton::HideAnimation(float delay) {
  co_await engine::Seconds(delay);
  const Color labelStart = _label ? _label->color() : LABEL_HIDDEN_COLOR;
  const Color imageStart = _image->color();
  float t = 0.0f;
  while (t < 1.0f) {
    if (_label) _label->SetColor(Easing::ColorEaseOutExpo(labelStart, LABEL_HIDDEN_COLOR, t));
    _image->SetColor(Easing::ColorEaseOutExpo(imageStart, IMAGE_INVISIBLE_COLOR, t));
    _rt->SetLocalPosition(Easing::VectorEaseOutExpo(_visiblePos, _hiddenPos, t));
    t += engine().time().deltaTime * SPEED;
    co_await engine::NextFrame();
  }
  object().SetActive(false);
}

void CustomUIButton::Stop() {
  StopRoutine(_tapFeedbackCO);
  StopRoutine(_showHideCO);
}

}  // namespace game
