// The calibrate key in a level: during play it takes the current pose as neutral with a label and a sound, the
// same as the pause menu's button; during the level name and while paused it does nothing.
#include "game/ui/CalibrateKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/BusLog.h"
#include "../../support/LevelWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/ui/CustomUILabel.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/UISound.h"

namespace {

using game::EventManager;
using game::GameData;
using testing_support::BusLog;
using testing_support::LevelWorld;

constexpr int HUD_LEVEL_INDEX = 3;  // "Curvy": a plain level
const engine::Vec3 TILTED = glm::normalize(engine::Vec3(0.3f, 0.4f, -1.0f));

struct CalibrateKeyTest : ::testing::Test {
  LevelWorld world;
  BusLog bus{world.engine};
  std::vector<std::string> sounds;

  void SetUp() override {
    game::UISound::SetPlayerForTests([this](const std::string& name, float) { sounds.push_back(name); });
    ASSERT_TRUE(world.StartLevel("HudLevel", HUD_LEVEL_INDEX));
  }
  void TearDown() override { game::UISound::SetPlayerForTests(nullptr); }

  game::CalibrateKey& key() { return *world.hud().object().GetComponent<game::CalibrateKey>(); }
  void PressCode(engine::KeyCode code) {
    world.input.SetKeyCode(code, true);
    world.Frame();
    world.input.SetKeyCode(code, false);
  }
  // Whether the tilted pose is neutral now.
  bool TiltedIsNeutral() {
    const engine::Vec3 v = engine::Vec3(GameData::controlsBaseMatrix() * engine::Vec4(TILTED, 0.0f));
    return glm::length(v - engine::Vec3(0.0f, 0.0f, -1.0f)) < 1e-4f;
  }
};

TEST_F(CalibrateKeyTest, InPlayTheKeyTakesThePoseAsNeutralWithALabelAndASound) {
  world.RunUntil(3.5);
  ASSERT_TRUE(key().inPlay());
  world.tilt.Set(TILTED);
  ASSERT_FALSE(TiltedIsNeutral());
  PressCode(engine::keys::C);
  EXPECT_TRUE(TiltedIsNeutral());
  EXPECT_EQ(bus.Count("OnCalibrate"), 1);
  EXPECT_EQ(sounds, std::vector<std::string>{"tap-feedback"});
  EXPECT_TRUE(key().canvas().enabled());
  world.Run(0.5);
  EXPECT_GT(key().label().object().GetComponent<engine::ui::Text>()->color().a, 0.5f) << "shown";
  world.Run(2.0);
  EXPECT_FALSE(key().canvas().enabled()) << "gone after a second and its fade";
}

TEST_F(CalibrateKeyTest, AMovedCalibrateKeyCalibratesFromItsNewKeyOnly) {
  constexpr engine::KeyCode K = 14;
  ASSERT_EQ(world.input.bindings().Bind(engine::Action::Calibrate, K), engine::KeyBindings::Outcome::Bound);
  world.RunUntil(3.5);
  world.tilt.Set(TILTED);
  PressCode(engine::keys::C);
  EXPECT_EQ(bus.Count("OnCalibrate"), 0) << "the old key";
  PressCode(K);
  EXPECT_EQ(bus.Count("OnCalibrate"), 1);
  EXPECT_TRUE(TiltedIsNeutral());
}

TEST_F(CalibrateKeyTest, DuringTheLevelNameAndWhilePausedTheKeyDoesNothing) {
  world.RunUntil(1.5);  // the level name, after its own calibration as it began to hide
  world.tilt.Set(TILTED);
  EXPECT_FALSE(key().inPlay());
  PressCode(engine::keys::C);
  EXPECT_EQ(bus.Count("OnCalibrate"), 0);
  EXPECT_FALSE(TiltedIsNeutral());

  world.RunUntil(3.5);
  world.Press(engine::Key::Escape);  // the pause menu
  world.Run(0.5);
  ASSERT_TRUE(world.engine.Find(game::PauseMenu::NAME)->GetComponent<game::PauseMenu>()->visible());
  EXPECT_FALSE(key().inPlay());
  PressCode(engine::keys::C);
  EXPECT_EQ(bus.Count("OnCalibrate"), 0);
  EXPECT_FALSE(TiltedIsNeutral());
  EXPECT_FALSE(key().canvas().enabled());
}

}  // namespace
