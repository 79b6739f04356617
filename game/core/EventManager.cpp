/*
 * Holds the shared event bus instance, the text forms of payloads that Dispatch passes to the
 * observer, and the subscription count.
 */
#include "game/core/EventManager.h"

#include <cstdio>

namespace game {

EventManager& EventManager::Instance() {
  static EventManager* instance = new EventManager();  // never destroyed: it outlives every scene
  return *instance;
}

std::string EventManager::Describe(GameData::GAME_OVER_REASON r) {
  return r == GameData::GAME_OVER_REASON::NO_MORE_LIVES ? "NO_MORE_LIVES" : "TIME_UP";
}

// Six significant digits without trailing zeros: 1.50 becomes "1.5".
std::string EventManager::Describe(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// The events are listed by hand, so a new one must be added here or its subscriptions go
// uncounted. A subscriber with two handlers on one event counts twice.
std::size_t EventManager::SubscriptionsOf(const void* subscriber) const {
  std::size_t n = 0;
  auto count = [&](const auto& evt) {
    for (const auto& s : evt._subscriptions) n += s.subscriber == subscriber;
  };
  count(OnCalibrate); count(OnTutorialStart); count(OnTutorialEnd); count(OnTimeStepUpdate);
  count(OnCollectibleCollision); count(OnDeathPlaneCollision); count(OnPlayerLifeLost); count(OnGameOver);
  count(OnZoomAreaEnter); count(OnZoomAreaExit); count(OnExit); count(OnLevelNameHiding);
  count(OnLevelNameHidden); count(OnPauseMenuRequest); count(OnPauseMenuHidden); count(OnBackToStartScreen);
  count(OnJustBeforeLoadingLevel); count(OnLoadingEndGame); count(onRespawnAreaActivated);
  count(OnRewardedVideoComplete);
  return n;
}

}  // namespace game
