#pragma once
// The game's event bus: one typed event per game event. Raisers call Dispatch; subscribers add their
// handler when created and remove it when destroyed.
//
//   EventManager::Instance().OnExit.Add(this, &Player::OnExit);
//   EventManager::Instance().Dispatch(EventManager::Instance().OnExit);
#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "engine/scene/SceneObject.h"
#include "game/core/EventSignal.h"
#include "game/core/GameData.h"

namespace game {

class EventManager {
 public:
  using OnCalibrateEvent = void();
  using OnTutorialStartEvent = void();
  using OnTutorialEndEvent = void();
  using OnTimeStepUpdateEvent = void();
  using OnCollectibleCollisionEvent = void(engine::SceneObject& collectible);
  using OnDeathPlaneCollisionEvent = void();
  using OnPlayerLifeLostEvent = void();
  using OnGameOverEvent = void(GameData::GAME_OVER_REASON gameOverReason);
  using OnZoomAreaEnterEvent = void(float zoomValue);
  using OnZoomAreaExitEvent = void();
  using OnExitEvent = void();
  using OnLevelNameHidingEvent = void();
  using OnLevelNameHiddenEvent = void();
  using OnPauseMenuRequestEvent = void();
  using OnPauseMenuHiddenEvent = void();
  using OnBackToStartScreenEvent = void();
  using OnJustBeforeLoadingLevelEvent = void();
  using OnLoadingEndGameEvent = void();
  using OnRespawnAreaActivatedEvent = void(engine::SceneObject& respawnArea);
  using OnRewardedVideoCompleteEvent = void(bool watched);

  // Created on first access, never destroyed.
  static EventManager& Instance();

  EventSignal<OnCalibrateEvent> OnCalibrate{"OnCalibrate"};
  EventSignal<OnTutorialStartEvent> OnTutorialStart{"OnTutorialStart"};
  EventSignal<OnTutorialEndEvent> OnTutorialEnd{"OnTutorialEnd"};
  EventSignal<OnTimeStepUpdateEvent> OnTimeStepUpdate{"OnTimeStepUpdate"};
  EventSignal<OnCollectibleCollisionEvent> OnCollectibleCollision{"OnCollectibleCollision"};
  EventSignal<OnDeathPlaneCollisionEvent> OnDeathPlaneCollision{"OnDeathPlaneCollision"};
  EventSignal<OnPlayerLifeLostEvent> OnPlayerLifeLost{"OnPlayerLifeLost"};
  EventSignal<OnGameOverEvent> OnGameOver{"OnGameOver"};
  EventSignal<OnZoomAreaEnterEvent> OnZoomAreaEnter{"OnZoomAreaEnter"};
  EventSignal<OnZoomAreaExitEvent> OnZoomAreaExit{"OnZoomAreaExit"};
  EventSignal<OnExitEvent> OnExit{"OnExit"};
  EventSignal<OnLevelNameHidingEvent> OnLevelNameHiding{"OnLevelNameHiding"};
  EventSignal<OnLevelNameHiddenEvent> OnLevelNameHidden{"OnLevelNameHidden"};
  EventSignal<OnPauseMenuRequestEvent> OnPauseMenuRequest{"OnPauseMenuRequest"};
  EventSignal<OnPauseMenuHiddenEvent> OnPauseMenuHidden{"OnPauseMenuHidden"};
  EventSignal<OnBackToStartScreenEvent> OnBackToStartScreen{"OnBackToStartScreen"};
  EventSignal<OnJustBeforeLoadingLevelEvent> OnJustBeforeLoadingLevel{"OnJustBeforeLoadingLevel"};
  EventSignal<OnLoadingEndGameEvent> OnLoadingEndGame{"OnLoadingEndGame"};
  EventSignal<OnRespawnAreaActivatedEvent> onRespawnAreaActivated{"onRespawnAreaActivated"};
  EventSignal<OnRewardedVideoCompleteEvent> OnRewardedVideoComplete{"OnRewardedVideoComplete"};

  // Calls every subscription of `evt` in list order with `args`. The list is the one held when
  // Dispatch begins: handlers that subscribe or unsubscribe change the next raise, not this one.
  template <class... Args, class... Given>
  void Dispatch(EventSignal<void(Args...)>& evt, Given&&... args) {
    if (_observer) _observer(evt.name(), Describe(args...));
    if (evt._subscriptions.empty()) return;
    // The snapshot is kept on the stack when it is small, as almost every event's is: a raise allocates
    // nothing then.
    using Subscription = typename EventSignal<void(Args...)>::Subscription;
    constexpr std::size_t kOnStack = 16;
    const std::size_t count = evt._subscriptions.size();
    std::array<Subscription, kOnStack> onStack;
    std::vector<Subscription> onHeap;
    const Subscription* snapshot = onStack.data();
    if (count <= kOnStack) {
      std::copy_n(evt._subscriptions.begin(), count, onStack.begin());
    } else {
      onHeap = evt._subscriptions;
      snapshot = onHeap.data();
    }
    for (std::size_t i = 0; i < count; ++i)
      snapshot[i].invoke(snapshot[i].subscriber, snapshot[i].handler, args...);
  }

  // Sees every raise before its handlers run (the run's event log and counts).
  using Observer = std::function<void(const char* name, const std::string& payload)>;
  void SetObserver(Observer observer) { _observer = std::move(observer); }
  // Total subscriptions of this subscriber over all events (tests: nothing left behind).
  std::size_t SubscriptionsOf(const void* subscriber) const;

 private:
  EventManager() = default;
  static std::string Describe() { return {}; }
  static std::string Describe(const engine::SceneObject& o) { return o.name(); }
  static std::string Describe(GameData::GAME_OVER_REASON r);
  static std::string Describe(float v);
  static std::string Describe(bool v) { return v ? "true" : "false"; }

  Observer _observer;
};

}  // namespace game
