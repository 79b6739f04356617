#pragma once
// Escape on the keyboard and a controller's Start button are the "back" key of the level's screens: the HUD
// presses its pause button with it, the pause menu its resume button.
namespace engine {
class Engine;
namespace ui {
class Button;
}
}  // namespace engine

namespace game::detail {

// When the back key went down this frame and `button` would take a tap at its centre (it can be clicked and
// nothing in front of it stops the tap), taps it there through the UI system.
void PressOnBackKey(engine::Engine& engine, const engine::ui::Button& button);

}  // namespace game::detail
