#pragma once
// A menu button with a text label on a translucent white background. Screens show and hide it (sliding 20 units
// up while fading in, down while fading out), set its click callback, and switch whether it takes taps. A tap
// flashes the background, plays the tap sound and calls the callback.
//
// Content fields (all optional):
//   button   the Button that gives the clicks (default: the one on this object)
//   label    the Text of the caption (default: the first Text below this object)
// The background is the Image on this object; the rect transform on this object is what moves.
#include <functional>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

class CustomUIButton : public engine::Component {
 public:
  static constexpr float TAP_FEEDBACK_STAY = 0.1f;
  static constexpr float SPEED = 1.0f;
  const engine::Color DISABLED_LABEL_SHOWN_COLOR;
  const engine::Color LABEL_SHOWN_COLOR;
  const engine::Color LABEL_HIDDEN_COLOR;
  const engine::Color DISABLED_IMAGE_COLOR;
  const engine::Color IMAGE_DOWN_COLOR;
  const engine::Color IMAGE_UP_COLOR;
  const engine::Color IMAGE_INVISIBLE_COLOR;

  CustomUIButton();
  static void Describe(engine::Fields<CustomUIButton>& f);

  void SetText(const std::string& text);
  void SetFontSize(int size);
  bool interactable() const;
  void SetInteractable(bool interactable);

  // Activates the object at once; after `delay` seconds it becomes interactable (unless shown as disabled) and
  // slides up from 20 units below its place while its colours ease to the shown (or disabled) ones, for 1 s.
  void Show(float delay = 0.0f, bool showAsDisabled = false);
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

 private:
  engine::Routine TapFeedback();
  engine::Routine ShowAnimation(float delay, bool showAsDisabled);
  engine::Routine HideAnimation(float delay);

  engine::Ref<engine::ui::Button> _button;
  engine::Ref<engine::ui::Text> _label;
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
