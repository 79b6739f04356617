/*
 * Checks the local ad service with hand-fed time: loading delays, showing, skipping and the
 * reports to listeners and callers. Update moves the clock and changes state, while notices and
 * results wait in the service until Pump delivers them, so a test can look between the two. The
 * fixture registers a listener that writes each notice as text into notices, and the callbacks
 * given to Show collect their results in outcomes.
 */
#include "engine/services/LocalAdService.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kBanner = "MainBanner";
constexpr const char* kVideo = "BetweenLevelFull";

class LocalAdServiceTest : public ::testing::Test {
 protected:
  LocalAdServiceTest() : service(Config()) {
    SetVerboseLog(false);
    listener = service.AddListener(AdListener{
        [this](std::string_view id) { notices.push_back("ready " + std::string(id)); },
        [this](std::string_view message) { notices.push_back("error " + std::string(message)); },
        [this](std::string_view id) { notices.push_back("started " + std::string(id)); },
        [this](std::string_view id, AdShowResult result) {
          notices.push_back("finished " + std::string(id) + " " + Name(result));
        },
    });
  }

  static LocalAdServiceConfig Config() {
    LocalAdServiceConfig config;
    config.placements[kBanner] = LocalAdPlacement{AdFormat::Banner, 0.0, 0.0, 0.0};
    // As the tests use them, the numbers are the seconds until the video is ready, its length, and
    // the time after which it can be skipped: 1.2, 3 and 1. The banner's zeros make it ready as
    // soon as the service is initialised.
    config.placements[kVideo] = LocalAdPlacement{AdFormat::Video, 1.2, 3.0, 1.0};
    return config;
  }
  static std::string Name(AdShowResult result) {
    switch (result) {
      case AdShowResult::Failed: return "failed";
      case AdShowResult::Skipped: return "skipped";
      case AdShowResult::Finished: return "finished";
    }
    return "?";
  }
  // One frame as the engine runs it.
  void Frame(double dt) {
    service.Update(dt);
    service.Pump();
  }
  void StartVideo() {
    service.Initialise("1234567", false);
    while (!service.IsReady(kVideo)) Frame(0.5);
    service.Show(kVideo, [this](AdShowResult r) { outcomes.push_back(r); });
    service.Pump();
    // Drops the notices from loading and starting, so a test that begins here compares only what
    // happens to the running video.
    notices.clear();
  }

  LocalAdService service;
  AdService::ListenerId listener = 0;
  std::vector<std::string> notices;
  std::vector<AdShowResult> outcomes;
};

TEST_F(LocalAdServiceTest, TheVideoIsReadyOnceItsDelayHasPassed) {
  EXPECT_FALSE(service.IsReady(kVideo));
  service.Initialise("1234567", false);
  service.Pump();
  EXPECT_EQ(notices, (std::vector<std::string>{"ready MainBanner"}));
  // Polled every 0.5 s: not at 0, 0.5 or 1.0 s, ready at 1.5 s.
  std::vector<bool> polls;
  for (int i = 0; i < 4; ++i) {
    // Asked before the frame is run, so the four answers belong to 0, 0.5, 1.0 and 1.5 s; only the
    // last is past the 1.2 s delay.
    polls.push_back(service.IsReady(kVideo));
    Frame(0.5);
  }
  EXPECT_EQ(polls, (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(notices.back(), "ready BetweenLevelFull");
}

TEST_F(LocalAdServiceTest, AVideoFinishesAfterItsDurationAndReportsOnTheNextFrame) {
  StartVideo();
  EXPECT_TRUE(service.Video().showing);
  EXPECT_FALSE(service.IsReady(kVideo));
  // 179 frames come to about 2.98 s, just short of the 3 s length, so the single step after them
  // must be the one that ends the video.
  for (int frame = 0; frame < 179; ++frame) Frame(1.0 / 60.0);
  EXPECT_TRUE(service.Video().showing);
  EXPECT_TRUE(notices.empty());

  service.Update(1.0 / 60.0);  // 3 s reached
  EXPECT_FALSE(service.Video().showing);
  EXPECT_TRUE(outcomes.empty());
  service.Pump();
  EXPECT_EQ(notices, (std::vector<std::string>{"finished BetweenLevelFull finished"}));
  EXPECT_EQ(outcomes, (std::vector<AdShowResult>{AdShowResult::Finished}));

  // The next video loads again from the end of this one.
  Frame(1.0);
  EXPECT_FALSE(service.IsReady(kVideo));
  Frame(0.2);
  EXPECT_TRUE(service.IsReady(kVideo));
}

TEST_F(LocalAdServiceTest, SkipEndsTheVideoOnlyOnceSkippingIsAllowed) {
  StartVideo();
  Frame(0.5);
  EXPECT_FALSE(service.Video().canSkip);
  EXPECT_FALSE(service.Skip());
  // The second half second brings the elapsed time to exactly 1.0, which already counts as
  // skippable.
  Frame(0.5);
  EXPECT_TRUE(service.Video().canSkip);
  EXPECT_DOUBLE_EQ(service.Video().elapsed, 1.0);
  EXPECT_TRUE(service.Skip());
  service.Pump();
  EXPECT_EQ(notices, (std::vector<std::string>{"finished BetweenLevelFull skipped"}));
  EXPECT_EQ(outcomes, (std::vector<AdShowResult>{AdShowResult::Skipped}));
  // Runs well past the 3 s length, to show that a skipped video does not also report a normal
  // finish.
  for (int i = 0; i < 10; ++i) Frame(1.0);
  EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(LocalAdServiceTest, ShowingBeforeReadyFails) {
  service.Initialise("1234567", false);
  service.Pump();
  notices.clear();
  service.Show(kVideo, [this](AdShowResult r) { outcomes.push_back(r); });
  // Even an immediate failure is not reported from inside Show; the callback waits for Pump like
  // any other result.
  EXPECT_TRUE(outcomes.empty());
  service.Pump();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1], "finished BetweenLevelFull failed");
  EXPECT_EQ(outcomes, (std::vector<AdShowResult>{AdShowResult::Failed}));
  EXPECT_FALSE(service.Video().showing);
}

TEST_F(LocalAdServiceTest, AListenerThatRemovesItselfHearsNothingMore) {
  int heard = 0;
  AdService::ListenerId self = 0;
  // The lambda holds self by reference, since the id is known only after AddListener returns; by
  // the first finished notice it is set. The listener removes itself while that notice is being
  // delivered, which the service has to survive. Its other three functions are empty, although
  // ready notices go out while it is registered.
  self = service.AddListener(AdListener{{}, {}, {}, [&](std::string_view, AdShowResult) {
                                          ++heard;
                                          service.RemoveListener(self);
                                        }});
  StartVideo();
  Frame(3.0);
  EXPECT_EQ(heard, 1);
  service.Show(kBanner, {});  // a banner cannot be shown as a video: another finished notice
  service.Pump();
  EXPECT_EQ(heard, 1);
  // The fixture's own listener still hears this one, so the notice was sent and only the removed
  // listener missed it.
  EXPECT_EQ(notices.back(), "finished MainBanner failed");
}

TEST_F(LocalAdServiceTest, TheBannerShowsOnlyWhenReady) {
  service.ShowBanner(kBanner);
  EXPECT_FALSE(service.Banner().showing);
  service.Initialise("1234567", false);
  service.SetBannerPosition(BannerPosition::BottomCenter);
  // No Update or Pump is needed first, because a banner with no delay is ready straight after
  // Initialise.
  service.ShowBanner(kBanner);
  EXPECT_TRUE(service.Banner().showing);
  EXPECT_EQ(service.Banner().placementId, kBanner);
}

}  // namespace
}  // namespace engine
