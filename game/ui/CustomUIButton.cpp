/*
 * Supplies the caption half of a menu button: MenuButton reaches the label through the foreground
 * overrides, while Show picks the colours of the enabled or disabled look and hands them to
 * StartShow.
 */
#include "game/ui/CustomUIButton.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/Rgba8.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CustomUIButton);

// The base is built before the members, so it gets a value equal to LABEL_HIDDEN_COLOR rather than
// that member. The label colours differ only in alpha: 0 is hidden, 127 about half, 255 opaque.
CustomUIButton::CustomUIButton()
    : MenuButton(Rgba8(88, 8, 251, 0)),
      DISABLED_LABEL_SHOWN_COLOR(Rgba8(88, 8, 251, 127)),
      LABEL_SHOWN_COLOR(Rgba8(88, 8, 251, 255)),
      LABEL_HIDDEN_COLOR(Rgba8(88, 8, 251, 0)),
      DISABLED_IMAGE_COLOR(Rgba8(255, 255, 255, 100)) {}

void CustomUIButton::Describe(engine::Fields<CustomUIButton>& f) {
  DescribeButton(f);
  f.Field("label", &CustomUIButton::_label);
}

void CustomUIButton::FindForeground() {
  if (!_label) _label = object().GetComponentInChildren<engine::ui::Text>();
}

std::optional<engine::Color> CustomUIButton::ForegroundColor() const {
  // No caption gives no colour at all, which is distinct from a transparent one.
  if (!_label) return std::nullopt;
  return _label->color();
}

void CustomUIButton::SetForegroundColor(const engine::Color& color) {
  if (_label) _label->SetColor(color);
}

void CustomUIButton::SetText(const std::string& text) {
  if (_label) _label->SetText(text);
}

std::string CustomUIButton::text() const { return _label ? _label->text() : std::string(); }
int CustomUIButton::fontSize() const { return _label ? _label->fontSize() : 0; }

void CustomUIButton::SetFontSize(int size) {
  if (_label) _label->SetFontSize(size);
}

void CustomUIButton::Show(float delay, bool showAsDisabled) {
  StartShow(delay, !showAsDisabled, showAsDisabled ? DISABLED_LABEL_SHOWN_COLOR : LABEL_SHOWN_COLOR,
            showAsDisabled ? DISABLED_IMAGE_COLOR : IMAGE_UP_COLOR);
}

}  // namespace game
