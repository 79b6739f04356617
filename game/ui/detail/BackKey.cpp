#include "game/ui/detail/BackKey.h"

#include "engine/input/InputState.h"
#include "engine/platform/Engine.h"
#include "engine/ui/UiSystem.h"

namespace game::detail {
namespace {

bool PausePressed(const engine::InputState& input) {
  return input.ActionPressed(engine::Action::Pause) || input.PadPressed(engine::PadButton::Start);
}

void Tap(engine::Engine& engine, const engine::ui::Button& button) {
  // Through the hit test, like a tap at the button's centre: nothing covering it may be pressed through.
  if (engine::ui::UiSystem* ui = engine.system<engine::ui::UiSystem>()) ui->PressButton(button);
}

}  // namespace

void PressOnPauseKey(engine::Engine& engine, const engine::ui::Button& button) {
  const engine::InputState* input = engine.service<engine::InputState>();
  if (input && (PausePressed(*input) || input->steeringControllerLost())) Tap(engine, button);
}

void PressOnBackKey(engine::Engine& engine, const engine::ui::Button& button) {
  const engine::InputState* input = engine.service<engine::InputState>();
  if (input && (PausePressed(*input) || input->KeyPressed(engine::Key::Escape))) Tap(engine, button);
}

}  // namespace game::detail
