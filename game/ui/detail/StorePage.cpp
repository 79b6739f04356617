/*
 * Looks up the engine's URL opener service and hands it the store address; a run without that
 * service logs a warning and returns early.
 */
#include "game/ui/detail/StorePage.h"

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/services/UrlOpener.h"
#include "game/core/GameData.h"

namespace game::detail {

void OpenStorePage(engine::Engine& engine) {
  engine::UrlOpener* opener = engine.service<engine::UrlOpener>();
  if (!opener) {
    engine::LogWarning("no URL opener: the store page cannot be opened here");
    return;
  }
  opener->Open(GameData::STORE_PAGE_URL);
}

}  // namespace game::detail
