/*
 * Drives VideoAdsController from a scene: subscribes to the result, initialises the service, asks
 * for the banner and, from a routine, for the video, then logs the outcome.
 */
#include "game/services/VideoAdsShowcase.h"

#include "engine/core/Log.h"
#include "game/core/EventManager.h"
#include "game/services/VideoAdsController.h"

namespace game {

ENGINE_REGISTER_COMPONENT(VideoAdsShowcase);

void VideoAdsShowcase::Describe(engine::Fields<VideoAdsShowcase>& f) {
  f.Field("videoDelay", &VideoAdsShowcase::_videoDelay);
}

void VideoAdsShowcase::Start() {
  // Subscribed first, since a missing ad service makes ShowRewardedVideo dispatch the result
  // before it returns.
  EventManager::Instance().OnRewardedVideoComplete.Add(this, &VideoAdsShowcase::OnRewardedVideoComplete);
  VideoAdsController::Instance().Init();
  VideoAdsController::Instance().ShowBanner();
  if (_videoDelay >= 0.0f) StartRoutine(ShowVideoLater());
}

// The event's list refers to this object, so the entry must go before the object does.
void VideoAdsShowcase::OnDestroy() { EventManager::Instance().OnRewardedVideoComplete.RemoveAll(this); }

engine::Routine VideoAdsShowcase::ShowVideoLater() {
  co_await engine::RealSeconds(_videoDelay);
  VideoAdsController::Instance().ShowRewardedVideo();
}

void VideoAdsShowcase::OnRewardedVideoComplete(bool watched) {
  engine::LogInfo(std::string("VideoAdsShowcase: rewarded video watched: ") + (watched ? "true" : "false"));
}

}  // namespace game
