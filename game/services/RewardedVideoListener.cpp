#include "game/services/RewardedVideoListener.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(RewardedVideoListener);

void RewardedVideoListener::Listen(engine::AdService& service) {
  StopListening();
  _service = &service;
  // The service drops these before the listener goes (StopListening), so `this` never dangles.
  _listenerId = service.AddListener(engine::AdListener{
      [this](std::string_view id) { OnVideoReady(id); },
      [this](std::string_view message) { OnVideoError(message); },
      [this](std::string_view id) { OnVideoStart(id); },
      [this](std::string_view id, engine::AdShowResult result) { OnVideoFinish(id, result); },
  });
}

void RewardedVideoListener::OnVideoReady(std::string_view) {}

void RewardedVideoListener::OnVideoError(std::string_view message) {
  engine::LogInfo("Rewarded video error: " + std::string(message));
}

void RewardedVideoListener::OnVideoStart(std::string_view placementId) {
  engine::LogInfo("Rewarded video started: " + std::string(placementId));
}

void RewardedVideoListener::OnVideoFinish(std::string_view placementId, engine::AdShowResult showResult) {
  // Other placements' videos (and a second notice before the destroy takes effect) are not this video's end.
  if (placementId != PLACEMENT_ID || _finished) return;
  _finished = true;
  bool watched = false;
  switch (showResult) {
    case engine::AdShowResult::Failed:
      engine::LogInfo("Rewarded video failed");
      break;
    case engine::AdShowResult::Skipped:
      engine::LogInfo("Rewarded video skipped");
      break;
    case engine::AdShowResult::Finished:
      engine::LogInfo("Rewarded video watched!");
      watched = true;
      break;
    default:
      // The game must go on whatever the service says: an unknown outcome earns no reward.
      engine::LogWarning("Rewarded video ended with an unknown outcome (" +
                         std::to_string(static_cast<int>(showResult)) + "): counted as not watched");
      break;
  }
  EventManager::Instance().Dispatch(EventManager::Instance().OnRewardedVideoComplete, watched);
  StopListening();
  engine().Destroy(object());
}

void RewardedVideoListener::OnDestroy() { StopListening(); }

void RewardedVideoListener::StopListening() {
  if (_service) _service->RemoveListener(_listenerId);
  _service = nullptr;
  _listenerId = 0;
}

}  // namespace game
