/*
 * These tests pin down two sides of the backdrop: turning a hex string into an opaque colour, and
 * a camera made from its template that paints its quad with two such colours. The conversion is
 * called directly, with good and bad text. The camera test needs an engine with assets and layers
 * loaded before the object is created, then follows it through Init to its removal by an event.
 */
#include "game/player/BackgroundCamera.h"

#include <gtest/gtest.h>

#include "../../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"

namespace game {
namespace {

TEST(HexToColor, ReadsSixHexDigitsAsOpaqueColour) {
  // Channels are written as 0 to 255 and divided by 255 in the checks, so "190f1a" stands for 25,
  // 15, 26.
  struct Case {
    const char* hex;
    int r, g, b;
  };
  const Case cases[] = {
      {"400233", 64, 2, 51},   {"190f1a", 25, 15, 26},  {"190F1A", 25, 15, 26}, {"320838", 50, 8, 56},
      {"000000", 0, 0, 0},     {"ffffff", 255, 255, 255}, {"FfFfFf", 255, 255, 255}, {"a0B1c2", 160, 177, 194},
      {"0e242fzz", 14, 36, 47},  // characters after the sixth are ignored
  };
  for (const Case& c : cases) {
    const engine::Color color = BackgroundCamera::HexToColor(c.hex);
    EXPECT_FLOAT_EQ(color.r, c.r / 255.0f) << c.hex;
    EXPECT_FLOAT_EQ(color.g, c.g / 255.0f) << c.hex;
    EXPECT_FLOAT_EQ(color.b, c.b / 255.0f) << c.hex;
    EXPECT_EQ(color.a, 1.0f) << c.hex;
  }
  EXPECT_NEAR(BackgroundCamera::HexToColor("400233").r, 0.251f, 5e-4f);
}

TEST(HexToColor, UnreadableTextIsReportedNotReadPastItsEnd) {
  // The error log outlives a single test, so it is emptied first for the count of four to hold,
  // and again afterwards to leave nothing for later tests.
  engine::ClearLoggedErrors();
  for (const char* bad : {"", "12345", "12x456", "#12345"}) {
    EXPECT_EQ(BackgroundCamera::HexToColor(bad), engine::Color(0, 0, 0, 1)) << bad;
  }
  EXPECT_EQ(engine::LoggedErrors().size(), 4u);
  engine::ClearLoggedErrors();
}

TEST(BackgroundCamera, InitColoursTheBackdropOfItsTemplate) {
  GameData::ResetAllForTests();
  engine::Engine engine;
  engine.SetAssets(std::make_unique<engine::Assets>(
      engine, std::vector<std::filesystem::path>{std::filesystem::path(TILTSCAPE_BUILD_DIR) / "content"}));
  engine.assets().LoadLayers();
  engine.StartEmptyScene("Test");
  engine::SceneObject* created = engine.Instantiate("BackgroundCamera");
  ASSERT_NE(created, nullptr);
  auto* background = created->GetComponent<BackgroundCamera>();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(created->name(), "BackgroundCamera");
  EXPECT_TRUE(created->persistent());
  ASSERT_NE(background->quadRenderer(), nullptr);
  EXPECT_EQ(background->quadRenderer()->object().layerName(), "Background");

  background->Init("190f1a", "320838");
  const engine::Material& m = background->quadRenderer()->material();
  EXPECT_EQ(m.shading(), engine::Shading::Backdrop);
  EXPECT_EQ(m.GetColor("_BottomColor"), BackgroundCamera::HexToColor("190f1a"));
  EXPECT_EQ(m.GetColor("_TopColor"), BackgroundCamera::HexToColor("320838"));

  // The Ref is taken while the object still exists, because the raw pointer cannot tell whether it
  // was destroyed. One frame must run after the event before the Ref turns false.
  engine::Ref<engine::SceneObject> ref(created);
  EventManager::Instance().Dispatch(EventManager::Instance().OnLoadingEndGame);
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(EventManager::Instance().SubscriptionsOf(background), 0u);
}

}  // namespace
}  // namespace game
