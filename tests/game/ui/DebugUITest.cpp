// The frame-rate overlay and the noise overlay, from their real templates.
#include "game/ui/DebugUI.h"

#include <gtest/gtest.h>

#include "../../engine/ui/UiTestScene.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/EventManager.h"
#include "game/ui/GlobalNoise.h"

namespace {

// Creates the two overlays from the built content and checks how long they live. Both outlast a
// scene change; the frame-rate overlay is also a singleton made on request, and it goes away on
// the event that leads back to the start screen. The scene and the UI system have to exist before
// an overlay is created, which SetUp sees to.
class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetAssets(std::make_unique<engine::Assets>(
        engine, std::vector<std::filesystem::path>{std::string(TILTSCAPE_BUILD_DIR) + "/content"}));
    engine.StartEmptyScene("Empty");
    engine::ui::UiSystem::Install(engine);
  }
  engine::Engine engine;
};

TEST_F(OverlayTest, DebugUICountsFramesAndGoesWithTheWayBackToTheStartScreen) {
  game::DebugUI* debug = game::DebugUI::Instance();
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(debug->object().name(), "DebugUI");
  EXPECT_EQ(game::DebugUI::Instance(), debug);
  // Frames of 0.02 s give exactly 1 / 0.02 = 50, whatever number of them is averaged.
  for (int i = 0; i < 3; ++i) engine.RunFrame(1.0f / 50.0f);
  EXPECT_EQ(debug->averageFrameRate, 50);
  EXPECT_EQ(debug->object().GetComponentInChildren<engine::ui::Text>()->text(), "50fps");
  engine.StartEmptyScene("Level");
  EXPECT_EQ(game::DebugUI::Instance(), debug) << "persistent";

  game::EventManager::Instance().Dispatch(game::EventManager::Instance().OnBackToStartScreen);
  // The overlay is looked for only after one more frame, which gives its destruction time to take
  // effect.
  engine.RunFrame(1.0f / 50.0f);
  EXPECT_EQ(engine.Find("DebugUI"), nullptr);
  // The old pointer serves only as a key for the lookup here; the object behind it is gone.
  EXPECT_EQ(game::EventManager::Instance().SubscriptionsOf(debug), 0u);
  game::DebugUI* again = game::DebugUI::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->object().name(), "DebugUI") << "a new one on the next request";
}

TEST_F(OverlayTest, GlobalNoiseNamesItselfStaysAndNeverTakesTaps) {
  int clicks = 0;
  engine::SceneObject& menu = ui_test::Canvas(engine, "Menu");
  ui_test::PlainButton(engine, "Play", menu, {0, 0}, {200, 80}, &clicks);
  engine::SceneObject* noise = engine.Instantiate(game::GlobalNoise::TEMPLATE);
  ASSERT_NE(noise, nullptr);
  EXPECT_EQ(noise->name(), "GlobalNoise");
  EXPECT_TRUE(noise->persistent());
  // The button sits at the centre of the 720 x 1280 canvas, so this tap hits it if the grain above
  // doesn't take it.
  engine::ui::UiSystem::Of(engine).Tap(engine::Vec2(360, 640));
  EXPECT_EQ(clicks, 1) << "the grain lies over everything but lets taps through";
  engine.StartEmptyScene("Next");
  EXPECT_NE(engine.Find("GlobalNoise"), nullptr);
}

}  // namespace
