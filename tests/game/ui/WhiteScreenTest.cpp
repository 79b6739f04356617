// The white fade of scene changes, from its real template.
#include "game/ui/WhiteScreen.h"

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/platform/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "../../engine/ui/UiTestScene.h"

namespace {

// One frame at 60 a second; Run steps the engine by it, so every wait below is a whole number of
// frames.
constexpr float kFrame = 1.0f / 60.0f;

class WhiteScreenTest : public ::testing::Test {
 protected:
  // Only the build's content folder is given as an asset root, and the assets are set before any
  // test asks for the white screen.
  void SetUp() override {
    engine.SetAssets(std::make_unique<engine::Assets>(
        engine, std::vector<std::filesystem::path>{std::string(TILTSCAPE_BUILD_DIR) + "/content"}));
    engine.StartEmptyScene("Empty");
    engine::ui::UiSystem::Install(engine);
  }
  // Rounds to the nearest frame, since a plain cast could lose one to float error: 1.1 s gives 66
  // frames.
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) engine.RunFrame(kFrame);
  }
  float WhiteAlpha(game::WhiteScreen& w) {
    return w.object().GetComponentInChildren<engine::ui::Image>()->color().a;
  }
  engine::Engine engine;
};

TEST_F(WhiteScreenTest, TheTemplateStartsCoveringTheScreenAndStopsTaps) {
  int clicks = 0;
  engine::SceneObject& menu = ui_test::Canvas(engine, "Menu");
  ui_test::PlainButton(engine, "Play", menu, {0, 0}, {200, 80}, &clicks);
  game::WhiteScreen& white = game::WhiteScreen::Instance();
  EXPECT_EQ(white.object().name(), "WhiteScreen");
  EXPECT_TRUE(white.object().persistent());
  EXPECT_TRUE(white.canvasEnabled());
  EXPECT_EQ(WhiteAlpha(white), 1.0f);
  engine::ui::UiSystem::Of(engine).Tap(engine::Vec2(360, 640));
  EXPECT_EQ(clicks, 0) << "the opaque white is in front of the menu";
  EXPECT_EQ(&game::WhiteScreen::Instance(), &white) << "one instance";
}

TEST_F(WhiteScreenTest, ShowEnablesTheCanvasAtOnceAndCallsBackWhenOpaque) {
  game::WhiteScreen& white = game::WhiteScreen::Instance();
  // A new instance starts opaque with its canvas on, so it is hidden first; 1.1 s outlasts the
  // fade.
  white.Hide();
  Run(1.1f);
  ASSERT_FALSE(white.canvasEnabled());
  int calls = 0;
  float alphaAtCallback = 0.0f;
  white.Show([&] {
    ++calls;
    alphaAtCallback = WhiteAlpha(white);
  });
  EXPECT_TRUE(white.canvasEnabled()) << "enabled at once";
  // Brackets the fade's length: no callback after 0.9 s, one by 1.1 s, and still one a second
  // later.
  Run(0.9f);
  EXPECT_EQ(calls, 0);
  Run(0.2f);
  EXPECT_EQ(calls, 1);
  EXPECT_GT(alphaAtCallback, 0.998f) << "opaque when the callback runs";
  Run(1.0f);
  EXPECT_EQ(calls, 1);
}

TEST_F(WhiteScreenTest, HideDisablesTheCanvasOnlyAfterTheFadeJustBeforeTheCallback) {
  game::WhiteScreen& white = game::WhiteScreen::Instance();
  std::vector<bool> enabledAtCallback;
  // The half-second delay and a fade of about one second end near 1.5 s, between the checks at 1.4
  // s and 1.6 s. With a tenth of a second left a straight ramp would still be at 0.1, so the bound
  // of 0.05 also expects an eased one.
  white.Hide(false, 0.5f, [&] { enabledAtCallback.push_back(white.canvasEnabled()); });
  Run(1.4f);
  EXPECT_TRUE(white.canvasEnabled()) << "still fading";
  EXPECT_LT(WhiteAlpha(white), 0.05f);
  EXPECT_TRUE(enabledAtCallback.empty());
  Run(0.2f);
  EXPECT_EQ(enabledAtCallback, std::vector<bool>{false});
  EXPECT_FALSE(white.canvasEnabled());
}

TEST_F(WhiteScreenTest, AShowDuringAFadeOutKeepsTheWhiteUp) {
  game::WhiteScreen& white = game::WhiteScreen::Instance();
  int hidden = 0, shown = 0;
  white.Hide(false, 0.0f, [&] { ++hidden; });
  Run(0.5f);
  white.Show([&] { ++shown; });
  // By now 1.7 s have passed since Hide, well beyond the point where its fade would have ended, so
  // a late callback or a disabled canvas would show here.
  Run(1.2f);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 0) << "the superseded fade-out does not call back";
  EXPECT_TRUE(white.canvasEnabled()) << "nor disable the canvas under the fade-in";
  EXPECT_GT(WhiteAlpha(white), 0.99f);
}

TEST_F(WhiteScreenTest, AnImmediateHideClearsTheScreenAndCallsBackAtOnce) {
  game::WhiteScreen& white = game::WhiteScreen::Instance();
  int calls = 0;
  white.Hide(true, 0.0f, [&] { ++calls; });
  EXPECT_EQ(WhiteAlpha(white), 0.0f);
  EXPECT_FALSE(white.canvasEnabled());
  EXPECT_EQ(calls, 1);
}

TEST_F(WhiteScreenTest, InstanceAfterTheObjectWasDestroyedMakesANewOne) {
  game::WhiteScreen& first = game::WhiteScreen::Instance();
  engine.Destroy(first.object());
  // Gives the engine one frame after Destroy; the count below then proves that the old object has
  // left the object list.
  Run(kFrame);
  game::WhiteScreen& second = game::WhiteScreen::Instance();
  EXPECT_EQ(second.object().name(), "WhiteScreen");
  EXPECT_TRUE(second.canvasEnabled());
  int whiteScreens = 0;
  for (const auto& o : engine.objects()) whiteScreens += o->name() == "WhiteScreen";
  EXPECT_EQ(whiteScreens, 1);
}

TEST_F(WhiteScreenTest, SurvivesASceneLoad) {
  game::WhiteScreen& white = game::WhiteScreen::Instance();
  // The pointer comparison shows that the same object came through the load, not a fresh one of
  // the same name.
  engine.StartEmptyScene("Next");
  EXPECT_EQ(&game::WhiteScreen::Instance(), &white);
}

}  // namespace
