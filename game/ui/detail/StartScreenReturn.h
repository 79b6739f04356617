#pragma once
// Going back to the title screen from inside the game (the pause menu's Main Menu, the ending's Exit): every
// persistent object of the level goes with OnBackToStartScreen, then the scene "StartScreen" loads.
namespace engine {
class Engine;
}

namespace game::detail {

inline constexpr const char* START_SCREEN_SCENE = "StartScreen";

// Raises OnBackToStartScreen and loads the start screen. Content without a start screen leaves the game instead
// (progress is saved at checkpoints). `who` names the caller in the log.
void ReturnToStartScreen(engine::Engine& engine, const char* who);

}  // namespace game::detail
