/*
 * Supplies the icon half of a menu button: MenuButton reaches the image through the foreground
 * overrides, and Show passes the icon's colours to StartShow with the button always enabled.
 */
#include "game/ui/CustomUIButtonIcon.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/Rgba8.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CustomUIButtonIcon);

CustomUIButtonIcon::CustomUIButtonIcon()
    : MenuButton(Rgba8(88, 8, 251, 0)), ICON_SHOWN_COLOR(Rgba8(88, 8, 251, 255)), ICON_HIDDEN_COLOR(Rgba8(88, 8, 251, 0)) {}

void CustomUIButtonIcon::Describe(engine::Fields<CustomUIButtonIcon>& f) {
  DescribeButton(f);
  f.Field("icon", &CustomUIButtonIcon::_icon);
}

// An icon set in the content is kept. Otherwise the search goes child by child and stops at the
// first with an Image in its subtree; with none found, the icon stays empty.
void CustomUIButtonIcon::FindForeground() {
  if (_icon) return;
  // The first Image below this object, skipping the background on the object itself.
  for (engine::Transform* child : transform().children())
    if (auto* icon = child->object().GetComponentInChildren<engine::ui::Image>()) {
      _icon = icon;
      break;
    }
}

std::optional<engine::Color> CustomUIButtonIcon::ForegroundColor() const {
  if (!_icon) return std::nullopt;
  return _icon->color();
}

void CustomUIButtonIcon::SetForegroundColor(const engine::Color& color) {
  if (_icon) _icon->SetColor(color);
}

void CustomUIButtonIcon::Show(float delay) { StartShow(delay, true, ICON_SHOWN_COLOR, IMAGE_UP_COLOR); }

}  // namespace game
