// The tutorial of the first level, in the game's own LevelTutorial scene: its two steps and when each button
// takes taps, the ball and the clock held until it has closed, the calibration it makes, the keyboard on its
// buttons, and its end held back until the HUD listens for it.
#include "game/ui/Tutorial.h"

#include <gtest/gtest.h>

#include <functional>

#include "../../support/BusLog.h"
#include "../../support/LevelWorld.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/AudioManager.h"
#include "game/ui/CustomUIButton.h"

namespace {

using game::EventManager;
using game::GameData;
using game::Tutorial;
using testing_support::BusLog;
using testing_support::LevelWorld;

constexpr double FRAME = LevelWorld::FRAME;
constexpr double CALIBRATE_TAPPABLE = 3.5;  // the background's 2 s wait and 1 s fade, then the button's 0.5 s
constexpr double EXIT_AFTER_CALIBRATE = 1.25;
constexpr double END_AFTER_EXIT = 1.5;

struct TutorialTest : ::testing::Test {
  LevelWorld world{false};
  BusLog bus{world.engine};

  void SetUp() override { ASSERT_TRUE(world.StartLevel("LevelTutorial", 0, 10, 0)); }

  Tutorial* tutorial() {
    engine::SceneObject* object = world.engine.Find(Tutorial::NAME);
    return object ? object->GetComponent<Tutorial>() : nullptr;
  }
  engine::ui::UiSystem& ui() { return *world.engine.system<engine::ui::UiSystem>(); }
  bool Tappable(const game::CustomUIButton& b) { return b.button().CanClick(); }
  bool Tap(const game::CustomUIButton& b) { return ui().TapButton(b.button()); }
  engine::Vec3 Ball() { return world.player().transform().position(); }
};

TEST_F(TutorialTest, CalibrateThenExitHoldTheBallAndTheClockUntilTheTutorialHasClosed) {
  ASSERT_NE(tutorial(), nullptr) << "the tutorial level carries its tutorial";
  world.Frame();
  ASSERT_FALSE(bus.entries.empty());
  EXPECT_EQ(bus.entries.front().name, "OnTutorialStart") << "raised before anything else of the level";

  // The device tilted hard from the start: the ball must stay where it is while the tutorial is open.
  world.tilt.Set({0.5f, 0.3f, -0.81f});
  const engine::Vec3 start = Ball();
  auto held = [&] {
    ASSERT_LT(glm::length(Ball() - start), 1e-4f) << "at " << world.now();
    ASSERT_FALSE(world.hud().btnPause().interactable()) << "at " << world.now();
    ASSERT_EQ(GameData::time, 60) << "at " << world.now();
  };
  world.RunChecking(CALIBRATE_TAPPABLE - 2 * FRAME, [&] {
    held();
    ASSERT_FALSE(Tappable(tutorial()->btnCalibrate())) << "at " << world.now();
  });
  const float dipped = game::AudioManager::Instance().music().volume();
  world.RunUntil(CALIBRATE_TAPPABLE + 2 * FRAME);
  ASSERT_TRUE(Tappable(tutorial()->btnCalibrate()));
  EXPECT_FALSE(Tappable(tutorial()->btnExit()));

  // The player settles into another grip before calibrating: that pose becomes the neutral one.
  world.tilt.Set({-0.2f, 0.6f, -0.77f});
  world.Frame();
  const engine::Mat4 before = GameData::controlsBaseMatrix();
  ASSERT_TRUE(Tap(tutorial()->btnCalibrate()));
  const double calibrated = world.now();
  EXPECT_NE(GameData::controlsBaseMatrix(), before) << "the new grip became the neutral pose";
  EXPECT_FALSE(Tappable(tutorial()->btnCalibrate())) << "off from the tap";
  EXPECT_EQ(bus.Count("OnCalibrate"), 0) << "the tutorial's calibration raises no OnCalibrate";

  world.RunChecking(calibrated + EXIT_AFTER_CALIBRATE - 2 * FRAME, [&] {
    held();
    ASSERT_FALSE(Tappable(tutorial()->btnExit())) << "at " << world.now();
  });
  world.RunUntil(calibrated + EXIT_AFTER_CALIBRATE + 2 * FRAME);
  ASSERT_TRUE(Tappable(tutorial()->btnExit()));
  ASSERT_TRUE(Tap(tutorial()->btnExit()));
  const double exited = world.now();
  EXPECT_FALSE(Tappable(tutorial()->btnExit())) << "one exit only";

  world.RunChecking(exited + END_AFTER_EXIT - 2 * FRAME, [&] {
    held();
    ASSERT_EQ(bus.Count("OnTutorialEnd"), 0) << "at " << world.now();
  });
  world.RunUntil(exited + END_AFTER_EXIT + 2 * FRAME);
  ASSERT_EQ(bus.Count("OnTutorialEnd"), 1);
  EXPECT_NEAR(bus.First("OnTutorialEnd")->t - exited, END_AFTER_EXIT, 1.5 * FRAME);
  EXPECT_EQ(tutorial(), nullptr) << "the tutorial's object is gone";
  EXPECT_TRUE(world.hud().countingDown());
  EXPECT_TRUE(world.hud().btnPause().interactable());
  const float full = game::AudioManager::Instance().music().volume();
  EXPECT_NEAR(dipped, Tutorial::MUSIC_VOLUME * full, 0.01f) << "the music dips to a quarter while it is open";

  world.tilt.Set({0.3f, 0.3f, -0.9f});
  world.Run(0.5);
  EXPECT_GT(glm::length(Ball() - start), 0.05f) << "the ball rolls on the tilt";
  world.RunUntil(bus.First("OnTutorialEnd")->t + 1.0 + 2 * FRAME);
  EXPECT_EQ(GameData::time, 59) << "the clock's first tick, a second after the tutorial";
}

TEST_F(TutorialTest, TheKeyboardReachesCalibrateAndThenExit) {
  world.RunUntil(CALIBRATE_TAPPABLE + 2 * FRAME);
  struct Step {
    double at;          // run until then
    const char* focus;  // the button a first arrow key shows the focus on
  };
  const Step steps[] = {{0.0, "BtnCalibrate"}, {EXIT_AFTER_CALIBRATE + 2 * FRAME, "BtnExit"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.focus);
    world.Run(step.at);
    world.Press(engine::Key::Down);
    ASSERT_NE(ui().focused(), nullptr);
    EXPECT_EQ(ui().focused()->object().name(), step.focus);
    world.Press(engine::Key::Enter);
  }
  const double exited = world.now();
  world.RunUntil(exited + END_AFTER_EXIT + 2 * FRAME);
  EXPECT_EQ(bus.Count("OnTutorialEnd"), 1);
  EXPECT_TRUE(world.hud().countingDown());
}

TEST_F(TutorialTest, ATutorialClosedBeforeTheHudListensHoldsItsEndUntilTheLevelNameHasHidden) {
  world.RunUntil(0.5);
  tutorial()->Calibrate();
  tutorial()->Exit();  // its background has gone at 2 s, before the HUD listens (3 s in)
  world.RunChecking(5.0, [&] {
    if (bus.Count("OnTutorialEnd") == 0) return;
    ASSERT_FALSE(world.hud().levelNameCanvas().enabled()) << "raised at " << world.now() << ", unheard by the HUD";
  });
  ASSERT_EQ(bus.Count("OnTutorialEnd"), 1);
  EXPECT_NEAR(bus.First("OnTutorialEnd")->t, 3.0, 4 * FRAME) << "as soon as the level name has hidden";
  EXPECT_TRUE(world.hud().countingDown()) << "the clock started all the same";
  EXPECT_EQ(tutorial(), nullptr);
}

}  // namespace
