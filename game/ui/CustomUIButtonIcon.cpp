#include "game/ui/CustomUIButtonIcon.h"

#include <cassert>

#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Easing.h"
#include "game/ui/Rgba8.h"
#include "game/ui/UISound.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CustomUIButtonIcon);

using engine::Color;
using engine::Vec3;

CustomUIButtonIcon::CustomUIButtonIcon()
    : ICON_SHOWN_COLOR(Rgba8(88, 8, 251, 255)),
      ICON_HIDDEN_COLOR(Rgba8(88, 8, 251, 0)),
      IMAGE_DOWN_COLOR(Rgba8(255, 255, 255, 250)),
      IMAGE_UP_COLOR(Rgba8(255, 255, 255, 200)),
      IMAGE_INVISIBLE_COLOR(Rgba8(255, 255, 255, 0)) {}

void CustomUIButtonIcon::Describe(engine::Fields<CustomUIButtonIcon>& f) {
  f.Field("button", &CustomUIButtonIcon::_button);
  f.Field("icon", &CustomUIButtonIcon::_icon);
}

void CustomUIButtonIcon::Awake() {
  _rt = object().GetComponent<engine::ui::RectTransform>();
  assert(_rt && "CustomUIButtonIcon needs a RectTransform on its object");
  _visiblePos = _rt->localPosition();
  _hiddenPos = _visiblePos + Vec3(0.0f, -20.0f, 0.0f);
  if (!_button) _button = object().GetComponent<engine::ui::Button>();
  assert(_button && "CustomUIButtonIcon needs a Button (on its object or set as 'button')");
  _image = object().GetComponent<engine::ui::Image>();
  assert(_image && "CustomUIButtonIcon needs an Image on its object (its background)");
  if (!_icon) {
    for (engine::Transform* child : transform().children())
      if (auto* icon = child->object().GetComponentInChildren<engine::ui::Image>()) {
        _icon = icon;
        break;
      }
  }
  _clickListener = _button->onClick().AddListener([this] { ExecuteClick(); });
  _image->SetColor(IMAGE_UP_COLOR);
}

void CustomUIButtonIcon::OnDestroy() {
  if (_button) _button->onClick().RemoveListener(_clickListener);
}

bool CustomUIButtonIcon::interactable() const { return _button && _button->interactable(); }

void CustomUIButtonIcon::SetInteractable(bool interactable) {
  if (_button) _button->SetInteractable(interactable);
}

void CustomUIButtonIcon::ExecuteClick() {
  StopRoutine(_tapFeedbackCO);
  _tapFeedbackCO = StartRoutine(TapFeedback());
  UISound::PlayVariant("tap-feedback", 1.0f);
  if (_clickCallback) _clickCallback();
}

engine::Routine CustomUIButtonIcon::TapFeedback() {
  _image->SetColor(IMAGE_DOWN_COLOR);
  float t = 0.0f;
  co_await engine::Seconds(TAP_FEEDBACK_STAY);
  while (t < 1.0f) {
    _image->SetColor(Easing::ColorEaseOutExpo(IMAGE_DOWN_COLOR, IMAGE_UP_COLOR, t));
    t += engine().time().deltaTime * SPEED;
    co_await engine::NextFrame();
  }
}

void CustomUIButtonIcon::Show(float delay) {
  object().SetActive(true);
  StopRoutine(_showHideCO);
  _showHideCO = StartRoutine(ShowAnimation(delay));
}

engine::Routine CustomUIButtonIcon::ShowAnimation(float delay) {
  co_await engine::Seconds(delay);
  SetInteractable(true);
  const Color iconStart = _icon ? _icon->color() : ICON_HIDDEN_COLOR;
  const Color imageStart = _image->color();
  float t = 0.0f;
  while (t < 1.0f) {
    if (_icon) _icon->SetColor(Easing::ColorEaseOutExpo(iconStart, ICON_SHOWN_COLOR, t));
    _image->SetColor(Easing::ColorEaseOutExpo(imageStart, IMAGE_UP_COLOR, t));
    _rt->SetLocalPosition(Easing::VectorEaseOutExpo(_hiddenPos, _visiblePos, t));
    t += engine().time().deltaTime * SPEED;
    co_await engine::NextFrame();
  }
}

void CustomUIButtonIcon::Hide(bool immediate, float delay) {
  SetInteractable(false);
  StopRoutine(_tapFeedbackCO);
  StopRoutine(_showHideCO);
  if (immediate) {
    if (_icon) _icon->SetColor(ICON_HIDDEN_COLOR);
    _image->SetColor(IMAGE_INVISIBLE_COLOR);
    _rt->SetLocalPosition(_hiddenPos);
    object().SetActive(false);
    return;
  }
  _showHideCO = StartRoutine(HideAnimation(delay));
}

engine::Routine CustomUIButtonIcon::HideAnimation(float delay) {
  co_await engine::Seconds(delay);
  const Color iconStart = _icon ? _icon->color() : ICON_HIDDEN_COLOR;
  const Color imageStart = _image->color();
  float t = 0.0f;
  while (t < 1.0f) {
    if (_icon) _icon->SetColor(Easing::ColorEaseOutExpo(iconStart, ICON_HIDDEN_COLOR, t));
    _image->SetColor(Easing::ColorEaseOutExpo(imageStart, IMAGE_INVISIBLE_COLOR, t));
    _rt->SetLocalPosition(Easing::VectorEaseOutExpo(_visiblePos, _hiddenPos, t));
    t += engine().time().deltaTime * SPEED;
    co_await engine::NextFrame();
  }
  object().SetActive(false);
}

void CustomUIButtonIcon::Stop() {
  StopRoutine(_tapFeedbackCO);
  StopRoutine(_showHideCO);
}

}  // namespace game
