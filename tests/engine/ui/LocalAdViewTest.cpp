// The local ad service as the player sees it: where the banner sits and which taps it takes, the video's
// countdown, and its close button by tap and by keyboard.
#include "engine/ui/LocalAdView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/ServicePump.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

constexpr const char* kBanner = "MainBanner";
constexpr const char* kVideo = "BetweenLevelFull";
// One frame at 60 frames per second; the helpers below count time in these steps.
constexpr float kFrame = 1.0f / 60.0f;

LocalAdServiceConfig Config() {
  LocalAdServiceConfig config;
  config.placements[kBanner] = LocalAdPlacement{AdFormat::Banner, 0.0, 0.0, 0.0, "HOUSE", "Banner line"};
  // The video plays for 5 seconds and has no load time, so a test can show it straight after setup
  // and again in a later case.
  config.placements[kVideo] = LocalAdPlacement{AdFormat::Video, 0.0, 5.0, 0.0, "HOUSE CLIP", "Clip line"};
  return config;
}

// Walks the object and everything below it, parents before children, so the first text found is
// the topmost one.
void CollectTexts(const SceneObject& object, std::vector<std::string>& out) {
  if (const Text* text = object.GetComponent<Text>()) out.push_back(text->text());
  for (const Transform* child : object.transform().children()) CollectTexts(child->object(), out);
}
bool ShowsText(const SceneObject& root, const std::string& text) {
  std::vector<std::string> texts;
  CollectTexts(root, texts);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A phone with a notch: 720 x 1400 pixels, the safe area 60 pixels in from the top and the bottom, one pixel per
// reference unit. A game screen with one button sits below the ads.
class LocalAdViewTest : public ::testing::Test {
 protected:
  LocalAdViewTest() : ads(Config()) {
    SetVerboseLog(false);
    // The screen is filled in before the engine and the UI get to use it.
    screen = ui_test::NotchedPhone();
    engine.Provide<Screen>(&screen);
    engine.Provide<InputState>(&input);
    engine.Provide<AdService>(&ads);
    engine.Provide<LocalAdService>(&ads);
    // The pump passes each frame's time on to the ad service; without it no video would advance.
    engine.AddSystem(std::make_unique<ServicePump>());
    ui = &UiSystem::Install(engine);
    view = &LocalAdView::Install(engine);
    engine.StartEmptyScene("Game");
    ads.AddListener(AdListener{{}, {}, {}, [this](std::string_view, AdShowResult r) { outcomes.push_back(r); }});
    ads.Initialise("1234567", false);
    SceneObject& hud = ui_test::Canvas(engine, "Hud", 10);
    // Taps that reach this button raise gameClicks, which is how tests notice an ad letting a tap
    // through or swallowing one.
    gameButton = &ui_test::PlainButton(engine, "BtnGame", hud, {0, 0}, {300, 120}, &gameClicks);
  }

  void Frame() {
    // BeginFrame comes after the frame has run, so a key set before this call is still there for
    // the frame to see.
    engine.RunFrame(kFrame);
    input.BeginFrame();
  }
  void Run(float seconds) {
    // Adding a half rounds to the nearest frame count. Cutting off the fraction could lose a frame
    // when the division lands just below a whole number, say 119.99 instead of 120.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
  }
  void Press(Key key) {
    input.SetKey(key, true);
    Frame();
    // The release is seen by the next frame, so a caller that needs it handled must run one more.
    input.SetKey(key, false);
  }
  PixelRect RectOf(const std::string& name) {
    SceneObject* object = engine.Find(name);
    EXPECT_NE(object, nullptr) << name;
    // A missing object has already failed the expectation above; the empty rectangle lets the test
    // go on without using a null pointer.
    return object ? ui->RectOf(*object).value_or(PixelRect{}) : PixelRect{};
  }
  void StartVideo() {
    ads.Show(kVideo, {});
    // The view picks up the new video during a frame, so it is not checked before one has run.
    Frame();
    ASSERT_TRUE(view->video()->activeSelf());
  }
  std::string Countdown() {
    std::vector<std::string> texts;
    CollectTexts(*engine.Find("Countdown"), texts);
    return texts.empty() ? "" : texts.front();
  }

  // Members are destroyed in reverse order, so the service, the screen and the input all have to
  // stand before the engine that is given pointers to them.
  LocalAdService ads;  // services outlive the engine
  Screen screen;
  InputState input;
  Engine engine;
  UiSystem* ui = nullptr;
  LocalAdView* view = nullptr;
  Button* gameButton = nullptr;
  int gameClicks = 0;
  std::vector<AdShowResult> outcomes;
};

TEST_F(LocalAdViewTest, TheBannerIsAShortStripAtTheBottomOfTheSafeAreaThatTakesOnlyItsOwnTaps) {
  Frame();
  ASSERT_NE(view->banner(), nullptr);
  EXPECT_FALSE(view->banner()->activeSelf()) << "nothing shows before the game asks";
  // A game button just above where the strip will be.
  gameButton->transform().SetLocalPosition(Vec3(0, -440, 0));

  ads.ShowBanner(kBanner);
  Frame();
  ASSERT_TRUE(view->banner()->activeSelf());
  EXPECT_TRUE(ShowsText(*view->banner(), "HOUSE"));
  EXPECT_TRUE(ShowsText(*view->banner(), "Banner line"));
  // The banner object itself is the canvas; its first child is the visible strip.
  const PixelRect strip = ui->RectOf(view->banner()->transform().children().front()->object()).value();
  EXPECT_LE(strip.max.y, screen.safeAreaMax.y) << "inside the safe area";
  // Pixel y grows downwards. The safe area ends at 1400 - 60 = 1340, so the strip ends between
  // 1328 and 1340 and, at no more than 100 high, starts no higher than 1228.
  EXPECT_GE(strip.max.y, screen.safeAreaMax.y - 12.0f) << "at its bottom";
  EXPECT_LE(strip.size().y, 100.0f) << "short";
  EXPECT_LE(strip.max.x - strip.min.x, 720.0f);

  const PixelRect button = RectOf("BtnGame");
  ASSERT_LT(button.max.y, strip.min.y) << "the test's button lies above the strip";
  EXPECT_EQ(ui->Tap(button.center()).button, gameButton) << "the banner's canvas lets taps elsewhere through";
  EXPECT_EQ(gameClicks, 1);
  // Moving the button under the strip shows that the strip stops the tap: the hit test finds
  // something blocking and no button.
  gameButton->transform().SetLocalPosition(Vec3(0, -560, 0));  // now under the strip
  EXPECT_NE(ui->HitTest(strip.center()).blocker, nullptr) << "the strip itself is not the game's";
  EXPECT_EQ(ui->HitTest(strip.center()).button, nullptr);
  EXPECT_EQ(ads.ReportState()["bannerShown"], true);
}

TEST_F(LocalAdViewTest, TheVideoCountsDownAndEndsWatchedOrClosedEarly) {
  struct Case {
    const char* name;
    // A negative value selects the branch that lets the video run out.
    float closeAt;  // seconds into the video; below 0: never
    AdShowResult result;
    const char* counter;
  };
  const Case cases[] = {
      {"played to the end", -1.0f, AdShowResult::Finished, "videosWatched"},
      {"closed early", 2.0f, AdShowResult::Skipped, "videosClosedEarly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same service and view, so the results of the first must not count for the
    // second. Each case has its own counter, so 1 is right both times.
    outcomes.clear();
    StartVideo();
    EXPECT_TRUE(ShowsText(*view->video(), "HOUSE CLIP"));
    EXPECT_TRUE(ShowsText(*view->video(), "Clip line"));
    EXPECT_EQ(Countdown(), "5");
    const PixelRect close = RectOf(LocalAdView::CLOSE_BUTTON_NAME);
    EXPECT_GE(close.min.y, screen.safeAreaMin.y) << "reachable below the notch";
    EXPECT_LE(close.max.x, screen.safeAreaMax.x);
    // A blocker without a button means that the video takes the tap and the game's button cannot
    // get it.
    const Hit underneath = ui->HitTest(RectOf("BtnGame").center());
    EXPECT_EQ(underneath.button, nullptr) << "the video covers the game";
    EXPECT_NE(underneath.blocker, nullptr);

    if (c.closeAt >= 0.0f) {
      Run(c.closeAt);
      // About 3 of the 5 seconds are left after 2 seconds of play.
      EXPECT_EQ(Countdown(), "3");
      ui->Tap(RectOf(LocalAdView::CLOSE_BUTTON_NAME).center());
      Frame();
    } else {
      Run(2.5f);
      // The display rounds up: with about 2.5 seconds left it shows 3, and with about 0.5 left it
      // shows 1, so it does not reach 0 while the video is playing.
      EXPECT_EQ(Countdown(), "3");
      Run(2.0f);
      EXPECT_EQ(Countdown(), "1");
      EXPECT_TRUE(outcomes.empty());
      // 2.5 + 2.0 + 0.6 = 5.1 seconds, just past the length of the video.
      Run(0.6f);
    }
    EXPECT_EQ(outcomes, std::vector<AdShowResult>{c.result});
    EXPECT_FALSE(view->video()->activeSelf());
    EXPECT_EQ(engine.Find(LocalAdView::CLOSE_BUTTON_NAME), nullptr) << "no close button to tap once it is gone";
    EXPECT_EQ(ads.ReportState()[c.counter], 1);
    EXPECT_EQ(gameClicks, 0);
  }
}

TEST_F(LocalAdViewTest, TheKeyboardClosesTheVideo) {
  StartVideo();
  Press(Key::Enter);  // shows the focus
  ASSERT_NE(ui->focused(), nullptr);
  EXPECT_EQ(ui->focused()->object().name(), LocalAdView::CLOSE_BUTTON_NAME) << "not the game's button below";
  // The first key only brought up the focus; this one activates the focused close button, which
  // ends the video as skipped.
  Press(Key::Space);
  Frame();
  EXPECT_EQ(outcomes, std::vector<AdShowResult>{AdShowResult::Skipped});
  EXPECT_FALSE(view->video()->activeSelf());
}

TEST_F(LocalAdViewTest, TheAdsSurviveASceneLoad) {
  ads.ShowBanner(kBanner);
  StartVideo();
  // Loading a scene replaces the game's objects, but the view's banner and video must stay, still
  // showing and still reachable through the same view.
  engine.StartEmptyScene("Next");
  Frame();
  EXPECT_TRUE(view->banner()->activeSelf());
  EXPECT_TRUE(view->video()->activeSelf());
}

}  // namespace
}  // namespace engine::ui
