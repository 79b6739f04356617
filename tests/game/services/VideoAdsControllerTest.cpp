// The game's wrapper of the ad service, against a scripted service: when it checks, what it shows, and that
// every rewarded-video request ends in exactly one OnRewardedVideoComplete.
#include "game/services/VideoAdsController.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"
#include "game/services/RewardedVideoListener.h"

namespace {

using engine::AdShowResult;
using game::EventManager;
using game::RewardedVideoListener;
using game::VideoAdsController;

constexpr float kFrame = 1.0f / 60.0f;
// As readyAt, infinity is later than any clock value, so IsReady stays false however long the test
// runs.
constexpr double kNever = std::numeric_limits<double>::infinity();

// An ad service whose placements become ready at a chosen time and whose videos end when the test says so.
class ScriptedAdService final : public engine::AdService {
 public:
  // Must be set before the first IsReady or Show, which read it without a check; the fixture does
  // so in SetUp.
  const engine::Time* clock = nullptr;
  double readyAt = 0.0;  // unscaled engine time from which every placement is ready
  std::string gameId;
  // Mutable because IsReady is const in the interface but has to log each question.
  mutable std::map<std::string, std::vector<double>, std::less<>> checks;  // placement -> times it was asked
  std::vector<std::string> shown;                                          // "banner X", "video X"
  std::vector<double> shownAt;
  engine::BannerPosition bannerPosition = engine::BannerPosition::TopCenter;
  std::map<ListenerId, engine::AdListener> listeners;

  void Initialise(std::string_view id, bool) override { gameId = std::string(id); }
  bool IsInitialised() const override { return !gameId.empty(); }
  bool IsReady(std::string_view placementId) const override {
    // Logged before the answer is worked out, so questions asked before initialisation or before
    // readyAt count as checks too.
    checks[std::string(placementId)].push_back(clock->unscaledTime);
    // The small slack absorbs rounding in the summed frame times, so a frame that lands a hair
    // before readyAt still counts as ready.
    return IsInitialised() && clock->unscaledTime + 1e-6 >= readyAt;
  }
  void SetBannerPosition(engine::BannerPosition position) override { bannerPosition = position; }
  void ShowBanner(std::string_view placementId) override { Record("banner ", placementId); }
  void HideBanner() override {}
  ListenerId AddListener(engine::AdListener listener) override {
    // Ids start at 1 and only go up, so the id of a removed listener is not handed out again.
    listeners.emplace(_next, std::move(listener));
    return _next++;
  }
  void RemoveListener(ListenerId id) override { listeners.erase(id); }
  // The callback is dropped: in these tests a video's end reaches the game only through the
  // listeners, when Finish is called.
  void Show(std::string_view placementId, ShowCallback) override { Record("video ", placementId); }
  void Pump() override {}
  nlohmann::json ReportState() const override { return nlohmann::json::object(); }

  // Tells the listeners that a video ended, as a service's pump would.
  void Finish(std::string_view placementId, AdShowResult result) {
    // Iterates over a copy because a listener may unregister inside its own callback, and erasing
    // the current entry would invalidate the loop's iterator. The count check then skips a
    // listener that an earlier one removed.
    const auto snapshot = listeners;
    for (const auto& [id, listener] : snapshot)
      if (listeners.count(id) && listener.finished) listener.finished(placementId, result);
  }

 private:
  void Record(const char* what, std::string_view placementId) {
    shown.push_back(what + std::string(placementId));
    shownAt.push_back(clock->unscaledTime);
  }
  ListenerId _next = 1;
};

class VideoAdsControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetVerboseLog(false);
    ads.clock = &engine.time();
    engine.Provide<engine::AdService>(&ads);
    engine.StartEmptyScene("Level");
    // The event manager is a singleton that outlasts this fixture, so TearDown has to remove the
    // handler or a later event would call into a destroyed object.
    EventManager::Instance().OnRewardedVideoComplete.Add(this, &VideoAdsControllerTest::OnRewardedVideoComplete);
  }
  void TearDown() override { EventManager::Instance().OnRewardedVideoComplete.RemoveAll(this); }

  void OnRewardedVideoComplete(bool watched) { outcomes.push_back(watched); }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.7 s is 42 frames, where plain truncation could
    // give 41 if the float quotient fell just short.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) engine.RunFrame(kFrame);
  }
  // The index operator creates an empty list for a placement that was never asked about, so the
  // size is then 0.
  const std::vector<double>& VideoChecks() { return ads.checks[RewardedVideoListener::PLACEMENT_ID]; }
  // Starts a rewarded video that is ready at once and runs until it is on screen.
  void ShowReadyVideo() {
    ads.readyAt = 0.0;
    VideoAdsController::Instance().ShowRewardedVideo();
    // One frame is enough because the first check comes at the start of the request and not after
    // a first 0.5 s wait.
    Run(kFrame);
    ASSERT_EQ(ads.shown, std::vector<std::string>{"video BetweenLevelFull"});
  }

  ScriptedAdService ads;  // outlives the engine: listeners unregister while the engine tears down
  engine::Engine engine;
  std::vector<bool> outcomes;
};

TEST_F(VideoAdsControllerTest, AVideoReadyAfter1_2sIsShownAtTheCheckAt1_5s) {
  // Lies between the checks at 1.0 and 1.5 s, so the video must appear at the later check and not
  // at the moment it becomes ready.
  ads.readyAt = 1.2;
  VideoAdsController::Instance().ShowRewardedVideo();
  Run(0.7f);
  // Made at 0.7 s, off the 0.5 s grid: a request with its own routine would add checks at 0.7 and
  // 1.2 s and break the expected list.
  VideoAdsController::Instance().ShowRewardedVideo();  // a second request joins the one under way
  // Brings the total to 2.0 s, half a second past the showing, to leave room for a check that
  // should no longer come.
  Run(1.3f);

  const std::vector<double> expected = {0.0, 0.5, 1.0, 1.5};
  ASSERT_EQ(VideoChecks().size(), expected.size()) << "one check every 0.5 s until ready, then none";
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(VideoChecks()[i], expected[i], kFrame) << "check " << i;
  ASSERT_EQ(ads.shown, std::vector<std::string>{"video BetweenLevelFull"});
  EXPECT_NEAR(ads.shownAt[0], 1.5, kFrame);
  EXPECT_EQ(ads.gameId, VideoAdsController::VIDEO_ADS_GAME_ID) << "a level started directly initialises it too";
  ASSERT_NE(engine.Find(RewardedVideoListener::NAME), nullptr);
  EXPECT_EQ(VideoAdsController::Instance().rewardedVideo(),
            engine.Find(RewardedVideoListener::NAME)->GetComponent<RewardedVideoListener>());
  EXPECT_EQ(ads.listeners.size(), 1u);
  EXPECT_TRUE(outcomes.empty()) << "the outcome comes when the video ends";
}

TEST_F(VideoAdsControllerTest, EveryOutcomeRaisesOneEventAndTheListenerGoes) {
  struct Case {
    const char* name;
    AdShowResult result;
    bool watched;
  };
  const Case cases[] = {
      {"finished", AdShowResult::Finished, true},
      {"skipped", AdShowResult::Skipped, false},
      {"failed", AdShowResult::Failed, false},
      {"an outcome the game does not know", static_cast<AdShowResult>(7), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case gives a new controller; the fixture's own records live on across
    // cases and are cleared by hand.
    engine.StartEmptyScene(c.name);
    ads.shown.clear();
    outcomes.clear();
    ShowReadyVideo();

    ads.Finish(RewardedVideoListener::PLACEMENT_ID, c.result);
    EXPECT_EQ(outcomes, std::vector<bool>{c.watched});
    EXPECT_TRUE(ads.listeners.empty()) << "it unregisters as it ends";
    // The repeated end finds no listener registered, so it must not raise a second event.
    ads.Finish(RewardedVideoListener::PLACEMENT_ID, c.result);
    Run(0.5f);
    EXPECT_EQ(outcomes.size(), 1u) << "exactly one event per video";
    EXPECT_EQ(engine.Find(RewardedVideoListener::NAME), nullptr);
    EXPECT_EQ(VideoAdsController::Instance().rewardedVideo(), nullptr);
  }
}

TEST_F(VideoAdsControllerTest, AnotherPlacementsEndIsNotThisVideosEnd) {
  ShowReadyVideo();
  // The service tells every listener about every video, so the listener itself has to compare the
  // placement.
  ads.Finish("OtherVideo", AdShowResult::Finished);
  Run(0.5f);
  EXPECT_TRUE(outcomes.empty());
  ASSERT_NE(engine.Find(RewardedVideoListener::NAME), nullptr);

  // The same listener still answers to its own placement, which shows that it had ignored the
  // other end and not simply stopped listening.
  ads.Finish(RewardedVideoListener::PLACEMENT_ID, AdShowResult::Skipped);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
}

TEST_F(VideoAdsControllerTest, AVideoThatNeverGetsReadyCountsAsNotWatchedAfter5s) {
  ads.readyAt = kNever;
  VideoAdsController::Instance().ShowRewardedVideo();
  // Together with the 0.2 s below this brackets the limit: nothing at 4.9 s, the outcome by 5.1 s.
  Run(4.9f);
  EXPECT_TRUE(outcomes.empty()) << "still waiting";
  Run(0.2f);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  const std::size_t checks = VideoChecks().size();
  // At one check every 0.5 s, a routine still running would add about four checks in this time.
  Run(2.0f);
  EXPECT_EQ(VideoChecks().size(), checks) << "no checks after giving up";
  EXPECT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(ads.shown.empty());
  EXPECT_EQ(engine.Find(RewardedVideoListener::NAME), nullptr);
}

TEST_F(VideoAdsControllerTest, TheBannerIsCheckedUntilReadyThenShownAtTheBottom) {
  ads.readyAt = 1.2;
  VideoAdsController& controller = VideoAdsController::Instance();
  // The banner test initialises the service itself; the video tests leave that to
  // ShowRewardedVideo.
  controller.Init();
  controller.ShowBanner();
  controller.ShowBanner();  // one banner routine per controller
  Run(3.0f);
  // Checks at 0, 0.5, 1.0 and 1.5 s. A second banner routine would have doubled the count.
  EXPECT_EQ(ads.checks[VideoAdsController::MAIN_BANNER_PLACEMENT_ID].size(), 4u);
  EXPECT_EQ(ads.shown, std::vector<std::string>{"banner MainBanner"});
  EXPECT_NEAR(ads.shownAt[0], 1.5, kFrame);
  EXPECT_EQ(ads.bannerPosition, engine::BannerPosition::BottomCenter);
}

TEST_F(VideoAdsControllerTest, EachSceneGetsItsOwnControllerAndTheOldOnesWaitsEndWithIt) {
  ads.readyAt = kNever;
  // A Ref turns false once its component is gone, so it can be tested after the scene change,
  // where a plain pointer would dangle.
  engine::Ref<VideoAdsController> first = &VideoAdsController::Instance();
  EXPECT_EQ(first->object().name(), VideoAdsController::NAME);
  EXPECT_FALSE(first->object().persistent());
  first->ShowBanner();
  // Both waits are now under way, and with kNever neither can finish before the scene is replaced.
  first->ShowRewardedVideo();
  Run(1.0f);
  EXPECT_EQ(&VideoAdsController::Instance(), first.get()) << "one controller per scene";

  engine.StartEmptyScene("Next");
  EXPECT_FALSE(first) << "gone with its scene";
  // Counted after the scene change, so any further check could come only from a wait that outlived
  // its controller.
  const auto bannerChecks = ads.checks[VideoAdsController::MAIN_BANNER_PLACEMENT_ID].size();
  const auto videoChecks = VideoChecks().size();
  // Longer than the 5 s limit: a surviving request would have given up by now and reported a false
  // outcome.
  Run(6.0f);
  EXPECT_EQ(ads.checks[VideoAdsController::MAIN_BANNER_PLACEMENT_ID].size(), bannerChecks);
  EXPECT_EQ(VideoChecks().size(), videoChecks);
  EXPECT_TRUE(outcomes.empty()) << "the old scene's request died with it";

  VideoAdsController& second = VideoAdsController::Instance();
  EXPECT_EQ(engine.Find(VideoAdsController::NAME), &second.object()) << "a new controller in the new scene";
}

TEST(VideoAdsControllerWithoutService, ARewardedVideoCountsAsNotWatchedAtOnce) {
  engine::SetVerboseLog(false);
  engine::Engine engine;
  engine.StartEmptyScene("Level");
  struct Listener {
    std::vector<bool> outcomes;
    void OnRewardedVideoComplete(bool watched) { outcomes.push_back(watched); }
  } listener;
  // The listener is a local, so it must be removed from the singleton before the test returns.
  EventManager::Instance().OnRewardedVideoComplete.Add(&listener, &Listener::OnRewardedVideoComplete);
  VideoAdsController::Instance().Init();
  VideoAdsController::Instance().ShowBanner();
  VideoAdsController::Instance().ShowRewardedVideo();
  // Checked before any frame has run: with no service provided, the outcome is raised inside the
  // call and not after the usual wait.
  EXPECT_EQ(listener.outcomes, std::vector<bool>{false}) << "the game goes on without waiting";
  engine.RunFrame(kFrame);
  // The frame gives a routine started by mistake the chance to report a second outcome.
  EXPECT_EQ(listener.outcomes.size(), 1u);
  EventManager::Instance().OnRewardedVideoComplete.RemoveAll(&listener);
}

}  // namespace
