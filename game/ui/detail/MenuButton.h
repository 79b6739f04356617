#pragma once
// What CustomUIButton and CustomUIButtonIcon share: a translucent white background Image on the object, a
// Button giving the clicks, a foreground (caption or icon) drawn over it, the show and hide animations
// (sliding 20 units up while fading in, down while fading out) and the tap feedback.
#include <functional>
#include <optional>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
}  // namespace engine::ui

namespace game::detail {

class MenuButton : public engine::Component {
 public:
  static constexpr float TAP_FEEDBACK_STAY = 0.1f;
  static constexpr float SPEED = 1.0f;
  const engine::Color IMAGE_DOWN_COLOR;
  const engine::Color IMAGE_UP_COLOR;
  const engine::Color IMAGE_INVISIBLE_COLOR;

  bool interactable() const;
  // The Button that gives the clicks.
  engine::ui::Button& button() const { return *_button; }
  void SetInteractable(bool interactable);

  // Not interactable from now; stops the tap feedback and any show or hide. Immediate: hidden colours, 20 units
  // down, inactive at once. Otherwise after `delay` it slides down and fades out for 1 s, then goes inactive.
  void Hide(bool immediate = false, float delay = 0.0f);
  // Stops every routine of the widget; colours and position stay as they are.
  void Stop();
  void SetClickCallback(std::function<void()> callback) { _clickCallback = std::move(callback); }
  // The click handler: tap feedback, the tap sound, then the callback (when set).
  void ExecuteClick();

  const engine::Vec3& visiblePos() const { return _visiblePos; }
  const engine::Vec3& hiddenPos() const { return _hiddenPos; }

  void Awake() override;
  void OnDestroy() override;

 protected:
  // `foregroundHidden` is the foreground's colour when hidden.
  explicit MenuButton(const engine::Color& foregroundHidden);

  // The content field "button".
  template <class T>
  static void DescribeButton(engine::Fields<T>& f) {
    f.Field("button", static_cast<engine::Ref<engine::ui::Button> T::*>(&T::_button))
        .Check([](const T& button) { return button.ContentFault(); });
  }

  // What a loaded button lacks (its rect transform, Button or background Image), or "" when complete.
  std::string ContentFault() const;

  // Activates the object at once; after `delay` seconds it becomes interactable (when asked) and slides up from
  // 20 units below its place while foreground and background ease to the given colours, for 1 s.
  void StartShow(float delay, bool interactableAfter, const engine::Color& foregroundEnd,
                 const engine::Color& imageEnd);

 private:
  // Sets the foreground from the scene when the content named none.
  virtual void FindForeground() = 0;
  // The foreground's colour; nothing without a foreground.
  virtual std::optional<engine::Color> ForegroundColor() const = 0;
  // Does nothing without a foreground.
  virtual void SetForegroundColor(const engine::Color& color) = 0;

  engine::Routine TapFeedback();
  // After `delay`: a show (optionally becoming interactable) slides up, a hide slides down and then deactivates
  // the object; both ease the colours from where they are to the given ones over 1 s.
  engine::Routine Animate(float delay, bool show, bool interactableAfter, engine::Color foregroundEnd,
                          engine::Color imageEnd);

  const engine::Color _foregroundHidden;
  engine::Ref<engine::ui::Button> _button;
  engine::ui::RectTransform* _rt = nullptr;
  engine::Vec3 _visiblePos{0.0f};
  engine::Vec3 _hiddenPos{0.0f};
  std::function<void()> _clickCallback;
  engine::ui::Image* _image = nullptr;
  engine::RoutineHandle _tapFeedbackCO;
  engine::RoutineHandle _showHideCO;
  int _clickListener = 0;
};

}  // namespace game::detail
