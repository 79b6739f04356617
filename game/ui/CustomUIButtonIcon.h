#pragma once
// A menu button with an icon on a translucent white background: CustomUIButton with an icon image in place of
// the caption, no disabled look, and a Show that always makes it interactable after its delay.
//
// Content fields (all optional):
//   button   the Button that gives the clicks (default: the one on this object)
//   icon     the Image of the icon (default: the first Image below this object, not this object's own)
#include <functional>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
}  // namespace engine::ui

namespace game {

class CustomUIButtonIcon : public engine::Component {
 public:
  static constexpr float TAP_FEEDBACK_STAY = 0.1f;
  static constexpr float SPEED = 1.0f;
  const engine::Color ICON_SHOWN_COLOR;
  const engine::Color ICON_HIDDEN_COLOR;
  const engine::Color IMAGE_DOWN_COLOR;
  const engine::Color IMAGE_UP_COLOR;
  const engine::Color IMAGE_INVISIBLE_COLOR;

  CustomUIButtonIcon();
  static void Describe(engine::Fields<CustomUIButtonIcon>& f);

  bool interactable() const;
  void SetInteractable(bool interactable);

  // As CustomUIButton::Show, always interactable after the delay.
  void Show(float delay = 0.0f);
  // As CustomUIButton::Hide.
  void Hide(bool immediate = false, float delay = 0.0f);
  void Stop();
  void SetClickCallback(std::function<void()> callback) { _clickCallback = std::move(callback); }
  void ExecuteClick();

  const engine::Vec3& visiblePos() const { return _visiblePos; }
  const engine::Vec3& hiddenPos() const { return _hiddenPos; }

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine TapFeedback();
  engine::Routine ShowAnimation(float delay);
  engine::Routine HideAnimation(float delay);

  engine::Ref<engine::ui::Button> _button;
  engine::Ref<engine::ui::Image> _icon;
  engine::ui::RectTransform* _rt = nullptr;
  engine::Vec3 _visiblePos{0.0f};
  engine::Vec3 _hiddenPos{0.0f};
  std::function<void()> _clickCallback;
  engine::ui::Image* _image = nullptr;
  engine::RoutineHandle _tapFeedbackCO;
  engine::RoutineHandle _showHideCO;
  int _clickListener = 0;
};

}  // namespace game
