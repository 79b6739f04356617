#pragma once
// A developer scene for the ads: when it starts it initialises the ad service through VideoAdsController,
// requests the banner and, `videoDelay` seconds later, a rewarded video, and logs the video's outcome
// ("VideoAdsShowcase: rewarded video watched: true"). Used to look at the house ads on different window shapes
// and to drive them from scripted taps.
//
// Content fields: videoDelay (float, 1; below 0: no video).
#include "engine/assets/ComponentRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

class VideoAdsShowcase : public engine::Component {
 public:
  static void Describe(engine::Fields<VideoAdsShowcase>& f);

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine ShowVideoLater();
  void OnRewardedVideoComplete(bool watched);

  float _videoDelay = 1.0f;
};

}  // namespace game
