#pragma once
// The rate buttons of the menus open the game's page in the store through the app's URL opener.
namespace engine {
class Engine;
}

namespace game::detail {

// Opens GameData::STORE_PAGE_URL; without a URL opener it says so in the log and does nothing.
void OpenStorePage(engine::Engine& engine);

}  // namespace game::detail
