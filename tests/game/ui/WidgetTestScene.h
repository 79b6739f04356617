/*
 * Gives widget tests a fixture with an engine, an empty scene, the interface system and one
 * canvas, on which they build buttons and step time frame by frame. Sounds are not played but
 * recorded as text through a replaced player, so a test can compare what was asked for. That
 * player is shared by the whole program and points back at the fixture, so it is installed in
 * SetUp and removed in TearDown.
 */
#pragma once
// A canvas with widgets built in code, stepped at 60 frames a second, for the widget tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../engine/ui/UiTestScene.h"
#include "engine/platform/Engine.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/CustomUIButtonIcon.h"
#include "game/ui/CustomUIImage.h"
#include "game/ui/CustomUILabel.h"
#include "game/ui/Rgba8.h"
#include "game/ui/UISound.h"

namespace widget_test {

constexpr float kFrame = 1.0f / 60.0f;

// The default tolerance is one and a half steps of an 8-bit channel, so a colour rounded to 8 bits
// still matches its float value.
inline void ExpectColor(const engine::Color& actual, const engine::Color& expected, const std::string& what,
                        float tolerance = 1.5f / 255.0f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
  EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.StartEmptyScene("Widgets");
    engine::ui::UiSystem::Install(engine);
    canvas = &ui_test::Canvas(engine, "Canvas");
    game::UISound::SetPlayerForTests([this](const std::string& name, float volume) {
      // The volume is cut to three characters, not rounded: 0.75 becomes "0.750000" and is
      // recorded as "0.7".
      sounds.push_back(name + "@" + std::to_string(volume).substr(0, 3));
    });
  }
  void TearDown() override { game::UISound::SetPlayerForTests(nullptr); }

  void Run(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) engine.RunFrame(kFrame);
  }

  // A text button at (0, 100) with its caption in a child.
  game::CustomUIButton& MakeButton(const std::string& name = "Button") {
    engine::ui::Button& button = ui_test::PlainButton(engine, name, *canvas, {0.0f, 100.0f}, {300.0f, 90.0f});
    auto& label = ui_test::Rect(engine, "Label", button.object(), {0, 0}, {300, 90}).AddComponent<engine::ui::Text>();
    label.SetText("PLAY");
    // The widget component goes on last, when the button and its caption child already exist.
    return button.object().AddComponent<game::CustomUIButton>();
  }
  engine::ui::Text& LabelOf(game::CustomUIButton& b) {
    return *b.object().GetComponentInChildren<engine::ui::Text>();
  }
  engine::ui::Image& BackgroundOf(engine::Component& widget) {
    return *widget.object().GetComponent<engine::ui::Image>();
  }
  engine::Vec3 PositionOf(engine::Component& widget) { return widget.transform().localPosition(); }

  engine::Engine engine;
  // Null until SetUp; the object belongs to the engine's scene, not to the fixture.
  engine::SceneObject* canvas = nullptr;
  std::vector<std::string> sounds;
};

}  // namespace widget_test
