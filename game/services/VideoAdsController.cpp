/*
 * Brings ads from the service to the screen by polling. The show calls look up the service and
 * start a routine, which initialises the service if needed, checks readiness in real time and then
 * shows the placement. A rewarded video's result is raised here only when there is no service or
 * the wait runs out; otherwise RewardedVideoListener raises it.
 */
#include "game/services/VideoAdsController.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"

namespace game {

ENGINE_REGISTER_COMPONENT(VideoAdsController);

namespace {
// The lookup is repeated on every call, but `told` is static, so the warning appears once however
// many controllers come and go. Callers must handle null.
engine::AdService* Service() {
  engine::AdService* service =
      engine::Engine::hasCurrent() ? engine::Engine::current().service<engine::AdService>() : nullptr;
  static bool told = false;
  if (!service && !told) {
    engine::LogWarning("No ad service: no banner, and rewarded videos count as not watched");
    told = true;
  }
  return service;
}

void RaiseRewardedVideoComplete(bool watched) {
  EventManager::Instance().Dispatch(EventManager::Instance().OnRewardedVideoComplete, watched);
}
}  // namespace

VideoAdsController& VideoAdsController::Instance() {
  if (!_instance) {
    engine::SceneObject& holder = engine::Engine::current().CreateObject(NAME);
    holder.AddComponent<VideoAdsController>();  // registers itself in Awake
  }
  return *_instance;
}

void VideoAdsController::Awake() {
  if (!_instance) _instance = this;
}

void VideoAdsController::OnDestroy() {
  // A second controller never took the reference in Awake, so its end must not clear the one in
  // use.
  if (_instance.get() == this) _instance.Reset();
}

void VideoAdsController::Init() {
  if (engine::AdService* ads = Service()) ads->Initialise(VIDEO_ADS_GAME_ID, TEST_MODE);
}

void VideoAdsController::InitIfNeeded(engine::AdService& ads) {
  // A level started directly never passed the start screen, which initialises the service.
  if (!ads.IsInitialised()) ads.Initialise(VIDEO_ADS_GAME_ID, TEST_MODE);
}

void VideoAdsController::ShowBanner() {
  engine::AdService* ads = Service();
  if (!ads || _bannerCO) return;
  _bannerCO = StartRoutine(WaitAndShowBanner(*ads));
}

void VideoAdsController::ShowRewardedVideo() {
  engine::AdService* ads = Service();
  // The event goes out inside this call, so a caller has to subscribe before asking for a video.
  if (!ads) return RaiseRewardedVideoComplete(false);
  if (_rewardedVideoCO || _rewardedVideo) {
    engine::LogWarning("A rewarded video is already on its way: this request joins it");
    return;
  }
  _rewardedVideoCO = StartRoutine(WaitAndShowRewardedVideo(*ads));
}

engine::Routine VideoAdsController::WaitAndShowBanner(engine::AdService& ads) {
  InitIfNeeded(ads);
  while (!ads.IsReady(MAIN_BANNER_PLACEMENT_ID)) co_await engine::RealSeconds(READY_CHECK_INTERVAL);
  engine::LogInfo("Banner ready: showing it");
  ads.SetBannerPosition(engine::BannerPosition::BottomCenter);
  ads.ShowBanner(MAIN_BANNER_PLACEMENT_ID);
}

engine::Routine VideoAdsController::WaitAndShowRewardedVideo(engine::AdService& ads) {
  InitIfNeeded(ads);
  // Checks at 0, 0.5, ... 5 s; the interval is exact in binary, so the sum is too.
  for (float waited = 0.0f; !ads.IsReady(RewardedVideoListener::PLACEMENT_ID); waited += READY_CHECK_INTERVAL) {
    // Readiness is tested first, so a video ready at the eleventh check, when `waited` is 5.0, is
    // still shown. The limit counts the waits asked for, not measured time.
    if (waited >= REWARDED_VIDEO_READY_TIMEOUT) {
      engine::LogWarning("Rewarded video not ready after " + std::to_string(static_cast<int>(waited)) +
                         " s: going on without it");
      RaiseRewardedVideoComplete(false);
      co_return;
    }
    co_await engine::RealSeconds(READY_CHECK_INTERVAL);
  }
  engine::LogInfo("Rewarded video ready: showing it");
  engine::SceneObject& holder = engine().CreateObject(RewardedVideoListener::NAME);
  RewardedVideoListener& listener = holder.AddComponent<RewardedVideoListener>();
  _rewardedVideo = &listener;
  // Listening comes before Show so that no notice, even one sent from within Show, is missed; from
  // here on the completion event depends on the listener.
  listener.Listen(ads);
  ads.Show(RewardedVideoListener::PLACEMENT_ID, {});
}

engine::LocalAdServiceConfig VideoAdsController::LocalServiceConfig() {
  engine::LocalAdServiceConfig config;
  engine::LocalAdPlacement banner;
  banner.format = engine::AdFormat::Banner;
  banner.readyDelay = 1.0;
  banner.title = "TILTSCAPE";
  banner.message = "Tilt, roll, reach the exit. " + std::to_string(GameData::levelVOs().size()) + " levels.";
  // Keyed by the constant that the banner routine polls, so both sides agree on the id.
  config.placements[MAIN_BANNER_PLACEMENT_ID] = banner;

  engine::LocalAdPlacement video;
  video.format = engine::AdFormat::Video;
  video.readyDelay = 1.0;
  video.duration = 5.0;
  video.skippableAfter = 0.0;
  video.title = "TILTSCAPE";
  video.message = "Tilt the phone, roll the ball,\nbeat the clock.";
  config.placements[RewardedVideoListener::PLACEMENT_ID] = video;
  return config;
}

}  // namespace game
