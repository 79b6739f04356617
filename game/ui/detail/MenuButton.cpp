/*
 * Gives a menu button its tap feedback and its show and hide animations. One routine flashes the
 * background after a click, another moves and fades the whole button; both write the background's
 * colour, so Hide stops the first before it starts the second. Awake records the resting position
 * that the animations use, so it has to run before them. The foreground is reached only through
 * ForegroundColor and SetForegroundColor, which keeps the animation independent of what it is made
 * of.
 */
#include "game/ui/detail/MenuButton.h"

#include <cassert>

#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Easing.h"
#include "game/ui/Rgba8.h"
#include "game/ui/UISound.h"

namespace game::detail {

using engine::Color;
using engine::Vec3;

MenuButton::MenuButton(const Color& foregroundHidden)
    : IMAGE_DOWN_COLOR(Rgba8(255, 255, 255, 250)),
      IMAGE_UP_COLOR(Rgba8(255, 255, 255, 200)),
      IMAGE_INVISIBLE_COLOR(Rgba8(255, 255, 255, 0)),
      _foregroundHidden(foregroundHidden) {}

void MenuButton::Awake() {
  // Content is checked when it loads; a button built in code must be complete too.
  assert(ContentFault().empty() && "a menu button lacks its RectTransform, Button or background Image");
  _rt = object().GetComponent<engine::ui::RectTransform>();
  _visiblePos = _rt->localPosition();
  // The hidden position lies 20 below the resting one: a button resting at y = 100 hides at y =
  // 80. Both are fixed here, so the next animation overrides a move made in between.
  _hiddenPos = _visiblePos + Vec3(0.0f, -20.0f, 0.0f);
  if (!_button) _button = object().GetComponent<engine::ui::Button>();
  _image = object().GetComponent<engine::ui::Image>();
  FindForeground();
  _clickListener = _button->onClick().AddListener([this] { ExecuteClick(); });
  _image->SetColor(IMAGE_UP_COLOR);
}

std::string MenuButton::ContentFault() const {
  if (!object().GetComponent<engine::ui::RectTransform>()) return "a menu button needs a RectTransform on its object";
  if (!_button && !object().GetComponent<engine::ui::Button>())
    return "a menu button needs a Button (on its object or set as 'button')";
  if (!object().GetComponent<engine::ui::Image>()) return "a menu button needs an Image on its object (its background)";
  return {};
}

void MenuButton::OnDestroy() {
  if (_button) _button->onClick().RemoveListener(_clickListener);
}

bool MenuButton::interactable() const { return _button && _button->interactable(); }

void MenuButton::SetInteractable(bool interactable) {
  if (_button) _button->SetInteractable(interactable);
}

void MenuButton::ExecuteClick() {
  // A quick second tap restarts the flash instead of leaving two routines writing the same colour.
  StopRoutine(_tapFeedbackCO);
  _tapFeedbackCO = StartRoutine(TapFeedback());
  UISound::PlayVariant("tap-feedback", 1.0f);
  // Called last because the callback may hide this button: the feedback routine is already stored
  // by then, so Hide can stop it.
  if (_clickCallback) _clickCallback();
}

engine::Routine MenuButton::TapFeedback() {
  _image->SetColor(IMAGE_DOWN_COLOR);
  float t = 0.0f;
  co_await engine::Seconds(TAP_FEEDBACK_STAY);
  while (t < 1.0f) {
    _image->SetColor(Easing::ColorEaseOutExpo(IMAGE_DOWN_COLOR, IMAGE_UP_COLOR, t));
    t += engine().time().deltaTime * SPEED;
    co_await engine::NextFrame();
  }
}

void MenuButton::StartShow(float delay, bool interactableAfter, const Color& foregroundEnd, const Color& imageEnd) {
  // A finished Hide leaves the object inactive, so it is activated before the routine starts on
  // it.
  object().SetActive(true);
  StopRoutine(_showHideCO);
  _showHideCO = StartRoutine(Animate(delay, true, interactableAfter, foregroundEnd, imageEnd));
}

// The colours are taken by value because the coroutine outlives the call; a reference to a
// caller's temporary would dangle after the first wait.
engine::Routine MenuButton::Animate(float delay, bool show, bool interactableAfter, Color foregroundEnd,
                                   Color imageEnd) {
  co_await engine::Seconds(delay);
  // Taps count from the end of the delay, while the button is still moving.
  if (show && interactableAfter) SetInteractable(true);
  // Read after the delay, so the fade continues from the colours on screen at that moment. The
  // position instead starts from a fixed end.
  const Color foregroundStart = ForegroundColor().value_or(_foregroundHidden);
  const Color imageStart = _image->color();
  const Vec3 from = show ? _hiddenPos : _visiblePos;
  const Vec3 to = show ? _visiblePos : _hiddenPos;
  float t = 0.0f;
  while (t < 1.0f) {
    SetForegroundColor(Easing::ColorEaseOutExpo(foregroundStart, foregroundEnd, t));
    _image->SetColor(Easing::ColorEaseOutExpo(imageStart, imageEnd, t));
    _rt->SetLocalPosition(Easing::VectorEaseOutExpo(from, to, t));
    t += engine().time().deltaTime * SPEED;
    co_await engine::NextFrame();
  }
  if (!show) object().SetActive(false);
}

void MenuButton::Hide(bool immediate, float delay) {
  // Taps stop at once, even if the fade itself waits for its delay.
  SetInteractable(false);
  StopRoutine(_tapFeedbackCO);
  StopRoutine(_showHideCO);
  if (immediate) {
    SetForegroundColor(_foregroundHidden);
    _image->SetColor(IMAGE_INVISIBLE_COLOR);
    _rt->SetLocalPosition(_hiddenPos);
    object().SetActive(false);
    return;
  }
  _showHideCO = StartRoutine(Animate(delay, false, false, _foregroundHidden, IMAGE_INVISIBLE_COLOR));
}

// Freezes the button as it is: colours, position and interactability keep their current values.
void MenuButton::Stop() {
  StopRoutine(_tapFeedbackCO);
  StopRoutine(_showHideCO);
}

}  // namespace game::detail
