/*
 * Leaves the level by dispatching the event first and only then asking the engine for the title
 * scene.
 */
#include "game/ui/detail/StartScreenReturn.h"

#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"

namespace game::detail {

void ReturnToStartScreen(engine::Engine& engine) {
  EventManager::Instance().Dispatch(EventManager::Instance().OnBackToStartScreen);
  engine.LoadScene(START_SCREEN_SCENE);
}

}  // namespace game::detail
