#pragma once
// Going back to the title screen from inside the game (the pause menu's Main Menu, the ending's Exit): every
// persistent object of the level goes with OnBackToStartScreen, then the scene "StartScreen" loads.
namespace engine {
class Engine;
}

namespace game::detail {

inline constexpr const char* START_SCREEN_SCENE = "StartScreen";

// Raises OnBackToStartScreen and requests the start screen's scene.
void ReturnToStartScreen(engine::Engine& engine);

}  // namespace game::detail
