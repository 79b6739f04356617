#pragma once
// A menu button with an icon on a translucent white background: CustomUIButton with an icon image in place of
// the caption, no disabled look, and a Show that always makes it interactable after its delay.
//
// Content fields (all optional):
//   button   the Button that gives the clicks (default: the one on this object)
//   icon     the Image of the icon (default: the first Image below this object, not this object's own)
#include <optional>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "game/ui/detail/MenuButton.h"

namespace game {

class CustomUIButtonIcon : public detail::MenuButton {
 public:
  const engine::Color ICON_SHOWN_COLOR;
  const engine::Color ICON_HIDDEN_COLOR;

  CustomUIButtonIcon();
  static void Describe(engine::Fields<CustomUIButtonIcon>& f);

  // As CustomUIButton::Show, always interactable after the delay.
  void Show(float delay = 0.0f);

 private:
  void FindForeground() override;
  std::optional<engine::Color> ForegroundColor() const override;
  void SetForegroundColor(const engine::Color& color) override;

  engine::Ref<engine::ui::Image> _icon;
};

}  // namespace game
