#pragma once
// The short-lived receiver of the ad service's notices about one rewarded video. VideoAdsController creates it
// on its own scene object when the video is about to be shown; the end of the video becomes the game event
// OnRewardedVideoComplete(watched), raised exactly once, after which the listener unregisters and destroys
// its object.
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/services/AdService.h"

namespace game {

class RewardedVideoListener : public engine::Component {
 public:
  static constexpr const char* NAME = "RewardedVideoListener";
  static constexpr const char* PLACEMENT_ID = "BetweenLevelFull";

  // Registers with the service; its notices reach the four operations below until the video ends or the
  // listener is destroyed.
  void Listen(engine::AdService& service);

  void OnVideoReady(std::string_view placementId);
  void OnVideoError(std::string_view message);
  void OnVideoStart(std::string_view placementId);
  // Failed or skipped: not watched; finished: watched; an outcome the game does not know counts as not
  // watched. Notices about other placements are ignored.
  void OnVideoFinish(std::string_view placementId, engine::AdShowResult showResult);

  void OnDestroy() override;

 private:
  void StopListening();

  engine::AdService* _service = nullptr;  // the service it is registered with; services outlive the scene
  engine::AdService::ListenerId _listenerId = 0;
  bool _finished = false;
};

}  // namespace game
