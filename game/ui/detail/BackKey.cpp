#include "game/ui/detail/BackKey.h"

#include "engine/input/InputState.h"
#include "engine/platform/Engine.h"
#include "engine/ui/UiSystem.h"

namespace game::detail {

void PressOnBackKey(engine::Engine& engine, const engine::ui::Button& button) {
  const engine::InputState* input = engine.service<engine::InputState>();
  if (!input || !(input->KeyPressed(engine::Key::Escape) || input->PadPressed(engine::PadButton::Start))) return;
  // Through the hit test, like a tap at the button's centre: nothing covering it may be pressed through.
  if (engine::ui::UiSystem* ui = engine.system<engine::ui::UiSystem>()) ui->PressButton(button);
}

}  // namespace game::detail
