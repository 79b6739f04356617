#include "game/ui/detail/StartScreenReturn.h"

#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"

namespace game::detail {

void ReturnToStartScreen(engine::Engine& engine, const char* who) {
  EventManager::Instance().Dispatch(EventManager::Instance().OnBackToStartScreen);
  if (!engine.assets().HasScene(START_SCREEN_SCENE)) {
    engine::LogInfo(std::string(who) + ": there is no title screen in the content; leaving the game");
    engine.RequestQuit();
    return;
  }
  engine.LoadScene(START_SCREEN_SCENE);
}

}  // namespace game::detail
