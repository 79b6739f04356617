#pragma once
// The game's wrapper of the video-ad service (the one the app provides to the engine): initialises it, waits
// until a placement is ready and then shows it. The bottom banner is requested by the start screen; the
// rewarded video between levels reports its outcome as the game event OnRewardedVideoComplete(watched).
//
// The controller belongs to the scene in which Instance() created it: its waits end with that scene, and a
// later scene gets a new controller. Every operation returns at once; whatever the service does, each
// ShowRewardedVideo() leads to exactly one OnRewardedVideoComplete, so the game always goes on.
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/services/AdService.h"
#include "engine/services/LocalAdService.h"
#include "game/services/RewardedVideoListener.h"

namespace game {

class VideoAdsController : public engine::Component {
 public:
  static constexpr const char* NAME = "VideoAdsController";
  static constexpr const char* VIDEO_ADS_GAME_ID = "4180726";
  static constexpr const char* MAIN_BANNER_PLACEMENT_ID = "MainBanner";
  static constexpr bool TEST_MODE = false;
  // Seconds between two readiness checks of a placement, in real time: a paused game still gets its ads.
  static constexpr float READY_CHECK_INTERVAL = 0.5f;
  // Seconds of checks after which a rewarded video that is still not ready counts as not watched.
  static constexpr float REWARDED_VIDEO_READY_TIMEOUT = 5.0f;

  // The controller of the active scene; creates it on a new scene object named NAME when there is none.
  static VideoAdsController& Instance();

  // Initialises the service with VIDEO_ADS_GAME_ID and TEST_MODE.
  void Init();
  // Starts the banner routine (once per controller): checks every READY_CHECK_INTERVAL until
  // MAIN_BANNER_PLACEMENT_ID is ready, then shows it at the bottom centre. The banner stays up across scenes.
  void ShowBanner();
  // Starts the rewarded-video routine: checks every READY_CHECK_INTERVAL until the placement of
  // RewardedVideoListener is ready, then shows it through a new listener; OnRewardedVideoComplete comes when
  // the video ends. Not ready within REWARDED_VIDEO_READY_TIMEOUT, or no ad service at all (then before this
  // returns): OnRewardedVideoComplete(false). A call while a video is pending is ignored (its outcome counts).
  void ShowRewardedVideo();

  // The listener of the video being shown (the last one created); null when none is alive.
  RewardedVideoListener* rewardedVideo() const { return _rewardedVideo.get(); }

  // How the app sets up the local ad service for this game: a house banner and a 5-second house clip, both
  // ready a second after initialisation, advertising the game itself.
  static engine::LocalAdServiceConfig LocalServiceConfig();

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine WaitAndShowBanner(engine::AdService& ads);
  engine::Routine WaitAndShowRewardedVideo(engine::AdService& ads);
  void InitIfNeeded(engine::AdService& ads);

  static inline engine::Ref<VideoAdsController> _instance;
  engine::Ref<RewardedVideoListener> _rewardedVideo;
  engine::RoutineHandle _bannerCO;
  engine::RoutineHandle _rewardedVideoCO;
};

}  // namespace game
