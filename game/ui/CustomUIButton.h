#pragma once
// A menu button with a text label on a translucent white background. Screens show and hide it (sliding 20 units
// up while fading in, down while fading out), set its click callback, and switch whether it takes taps. A tap
// flashes the background, plays the tap sound and calls the callback.
//
// Content fields (all optional):
//   button   the Button that gives the clicks (default: the one on this object)
//   label    the Text of the caption (default: the first Text below this object)
// The background is the Image on this object; the rect transform on this object is what moves.
#include <optional>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "game/ui/detail/MenuButton.h"

namespace engine::ui {
class Text;
}  // namespace engine::ui

namespace game {

class CustomUIButton : public detail::MenuButton {
 public:
  const engine::Color DISABLED_LABEL_SHOWN_COLOR;
  const engine::Color LABEL_SHOWN_COLOR;
  const engine::Color LABEL_HIDDEN_COLOR;
  const engine::Color DISABLED_IMAGE_COLOR;

  CustomUIButton();
  static void Describe(engine::Fields<CustomUIButton>& f);

  void SetText(const std::string& text);
  void SetFontSize(int size);
  // The caption and its size ("" and 0 without a caption).
  std::string text() const;
  int fontSize() const;

  // Activates the object at once; after `delay` seconds it becomes interactable (unless shown as disabled) and
  // slides up from 20 units below its place while its colours ease to the shown (or disabled) ones, for 1 s.
  void Show(float delay = 0.0f, bool showAsDisabled = false);

 private:
  void FindForeground() override;
  std::optional<engine::Color> ForegroundColor() const override;
  void SetForegroundColor(const engine::Color& color) override;

  engine::Ref<engine::ui::Text> _label;
};

}  // namespace game
