#pragma once
// The keys that press a level's pause and back buttons. During play the pause action's key (Escape unless the
// player moved it) and a controller's Start button press the HUD's pause button, and so does the steering
// controller going away. In the pause menu the same keys, and the menus' own back key Escape, press resume.
namespace engine {
class Engine;
namespace ui {
class Button;
}
}  // namespace engine

namespace game::detail {

// Taps the HUD's pause button at its centre through the UI system when the pause key went down this frame, or
// the steering controller went, and the button would take the tap (it can be clicked and nothing in front of
// it stops the tap).
void PressOnPauseKey(engine::Engine& engine, const engine::ui::Button& button);
// Taps the button like PressOnPauseKey when the pause key or the back key (Escape) went down this frame.
void PressOnBackKey(engine::Engine& engine, const engine::ui::Button& button);

}  // namespace game::detail
