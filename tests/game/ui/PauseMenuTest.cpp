// The pause menu in a running level: opening stops the game and staggers the buttons, resume keeps the game
// stopped until the background has gone, calibration's one-second timer never turns on a button that is going
// away, restart and back-to-start leave through the white screen, the keyboard works the menu, and a menu put
// together without its parts says so instead of failing.
#include "game/ui/PauseMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../../support/BusLog.h"
#include "../../support/LevelWorld.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/CustomUILabel.h"
#include "game/ui/WhiteScreen.h"

namespace {

using game::CustomUIButton;
using game::EventManager;
using game::GameData;
using game::PauseMenu;
using testing_support::BusLog;
using testing_support::LevelWorld;

constexpr int LEVEL_INDEX = 3;  // "Curvy": 30 s, not a checkpoint level
constexpr double FRAME = LevelWorld::FRAME;

// The tests share one running level, one bus log and the time of the last opening. Delays are
// measured from `opened`, so a test that opens the menu by another route than `OpenNow` has to
// keep its own reference time.
struct PauseMenuTest : ::testing::Test {
  LevelWorld world;
  BusLog bus{world.engine};
  double opened = 0.0;  // game time of the tap on the pause button

  // The menu is looked up by name on each call and dereferenced unchecked, so this may only be
  // called while a level with the menu is loaded. Take a pointer beforehand if the scene is about
  // to change.
  PauseMenu& menu() { return *world.engine.Find(PauseMenu::NAME)->GetComponent<PauseMenu>(); }
  engine::ui::UiSystem& ui() { return *world.engine.system<engine::ui::UiSystem>(); }
  bool Tappable(const CustomUIButton& b) { return b.button().CanClick(); }

  // A tap at the centre of the button, through the hit test; true when it clicked that button.
  bool Tap(const engine::ui::Button& button) {
    // An object without a rect gives false before any tap is sent. Comparing addresses makes the
    // result false as well when something else at that point takes the tap, so a covered button
    // counts as not tapped.
    const auto rect = ui().RectOf(button.object());
    return rect && ui().Tap(rect->center()).button == &button;
  }
  bool Tap(const CustomUIButton& b) { return Tap(b.button()); }

  // Starts the level and opens the menu with the HUD's pause button once the clock runs.
  void StartAndOpen(int lives = 5, int score = 0) {
    // The ASSERT macros return from the function they stand in, which is why this helper and
    // `OpenNow` return void.
    ASSERT_TRUE(world.StartLevel("HudLevel", LEVEL_INDEX, lives, score));
    world.RunUntil(3.5);
    OpenNow();
  }
  void OpenNow() {
    ASSERT_TRUE(Tap(world.hud().btnPause()));
    // Read after the tap and overwritten at each opening, so a second opening in the same test
    // measures its delays afresh.
    opened = world.now();
  }
};

TEST_F(PauseMenuTest, OpeningFadesTheMusicOutStopsTheGameAndEachButtonTakesTapsOnlyAfterItsOwnDelay) {
  StartAndOpen();
  // Only game time stops here. `world.now()` keeps advancing, and the waits below depend on that.
  EXPECT_EQ(GameData::gameTimeScale, 0.0f);
  EXPECT_TRUE(menu().canvas().enabled());
  EXPECT_EQ(menu().levelName().object().GetComponent<engine::ui::Text>()->text(), "Curvy") << "as stored";

  // Holds a reference to the button, so each check sees its current state. The start value -1
  // marks a button that has not yet taken taps; if it never does, -1 stays and is far outside the
  // tolerance around its delay.
  struct Case {
    const char* name;
    const CustomUIButton& button;
    double delay;
    double firstTappable = -1.0;
  };
  std::vector<Case> cases = {{"resume", menu().btnResume(), 0.2},
                             {"restart", menu().btnRestart(), 0.3},
                             {"calibrate", menu().btnCalibrate(), 0.4},
                             {"rate", menu().btnRate(), 0.5},
                             {"start screen", menu().btnStartScreen(), 0.6}};
  // 1.2 s covers both the last button delay of 0.6 s and the one-second music fade that is checked
  // afterwards. Only the first tappable moment is stored, so later checks can't overwrite it.
  world.RunChecking(opened + 1.2, [&] {
    for (Case& c : cases)
      if (c.firstTappable < 0.0 && Tappable(c.button)) c.firstTappable = world.now() - opened;
  });
  for (const Case& c : cases) EXPECT_NEAR(c.firstTappable, c.delay, 1.5 * FRAME) << c.name;

  EXPECT_TRUE(game::AudioManager::Instance().musicPaused()) << "faded out over a second, then paused";
  EXPECT_EQ(GameData::gameTimeScale, 0.0f);
  EXPECT_FALSE(world.hud().countingDown());
}

TEST_F(PauseMenuTest, ResumeAsSoonAsItTakesTapsKeepsTheGameStoppedUntilTheBackgroundHasGone) {
  StartAndOpen();
  while (!Tappable(menu().btnResume())) world.Frame();
  ASSERT_TRUE(Tap(menu().btnResume()));
  const double resumed = world.now();

  // Resume is tapped at about 0.2 s, while these four are still waiting for their delays of 0.3 s
  // to 0.6 s. Closing has to cancel those pending appearances, or the buttons would turn up on a
  // menu that is going away.
  const CustomUIButton* later[] = {&menu().btnRestart(), &menu().btnCalibrate(), &menu().btnRate(),
                                   &menu().btnStartScreen()};
  // Stops one and a half frames short of the 1.6 s mark, so the frame in which the menu disappears
  // can't fall inside the checks that demand a stopped game.
  world.RunChecking(resumed + 1.6 - 1.5 * FRAME, [&] {
    ASSERT_EQ(GameData::gameTimeScale, 0.0f) << "at " << world.now() - resumed << " s after resume";
    ASSERT_EQ(bus.Count("OnPauseMenuHidden"), 0);
    for (const CustomUIButton* b : later) ASSERT_FALSE(Tappable(*b)) << b->object().name() << " never showed";
  });
  // Three frames lead from 1.5 frames before the mark to 1.5 frames after it, the same window that
  // the tolerance below allows for the event.
  world.Run(3 * FRAME);

  // Fatal on purpose, because the next line dereferences the first logged event.
  ASSERT_EQ(bus.Count("OnPauseMenuHidden"), 1);
  EXPECT_NEAR(bus.First("OnPauseMenuHidden")->t - resumed, 1.6, 1.5 * FRAME);
  EXPECT_EQ(GameData::gameTimeScale, 1.0f);
  EXPECT_FALSE(menu().canvas().enabled());
  EXPECT_FALSE(game::AudioManager::Instance().musicPaused());
  EXPECT_TRUE(world.hud().btnPause().interactable());
  EXPECT_TRUE(world.hud().countingDown());
}

TEST_F(PauseMenuTest, CalibrateThenResumeWithinTheSecondNeverTurnsOnTheCalibrateButtonUntilTheNextShowsDelay) {
  StartAndOpen();
  // At 0.7 s the calibrate button's own 0.4 s delay is over, so from here on only the calibration
  // timer can be what holds it off.
  world.RunUntil(opened + 0.7);
  ASSERT_TRUE(Tap(menu().btnCalibrate()));
  const double calibrated = world.now();
  EXPECT_EQ(bus.Count("OnCalibrate"), 1);
  EXPECT_FALSE(Tappable(menu().btnCalibrate())) << "off for the second of the done label";
  // Places the timer's end inside the closing: resume comes 0.2 s after calibrating and the menu
  // goes 1.6 s later, at 1.8 s, while the one-second timer runs out at 1.0 s. Turning the button
  // on at that moment would make a fading button tappable.
  world.RunUntil(calibrated + 0.2);
  ASSERT_TRUE(Tap(menu().btnResume()));

  game::CustomUILabel& done = menu().doneLabel();
  const engine::ui::Text& doneText = *done.object().GetComponent<engine::ui::Text>();
  // Through the closing and past the done label's timer: the calibrate button fades out and never takes a tap.
  world.RunChecking(calibrated + 2.2, [&] {
    ASSERT_FALSE(Tappable(menu().btnCalibrate())) << "at " << world.now() - calibrated << " s after calibrating";
    if (world.now() < calibrated + 0.95) {
      ASSERT_TRUE(done.object().activeSelf());
    }
  });
  EXPECT_GT(doneText.color().a, 0.0f) << "the done label keeps to its own timer: fading out from 1 s";
  world.RunUntil(calibrated + 2.1);
  EXPECT_FALSE(done.object().activeSelf());
  ASSERT_EQ(bus.Count("OnPauseMenuHidden"), 1);

  OpenNow();
  double firstTappable = -1.0;
  world.RunChecking(opened + 0.8, [&] {
    if (firstTappable < 0.0 && Tappable(menu().btnCalibrate())) firstTappable = world.now() - opened;
  });
  EXPECT_NEAR(firstTappable, 0.4, 1.5 * FRAME) << "its own delay, as every time the menu opens";
}

// Starts with 5 lives and 100 points, then gains points and loses a life, so that the restart has
// both a score to roll back and a lost life to preserve.
TEST_F(PauseMenuTest, RestartDropsTheAttemptsPointsKeepsItsLostLivesAndReloadsBehindTheWhiteScreen) {
  ASSERT_TRUE(world.StartLevel("HudLevel", LEVEL_INDEX, 5, 100));
  world.RunUntil(3.2);
  world.Collect("DiamondRed");
  world.Raise(EventManager::Instance().OnDeathPlaneCollision);
  world.RunUntil(5.3);
  ASSERT_EQ(GameData::lives, 4);
  ASSERT_GT(GameData::score, 100);
  // Two ticks off the level's 30 s, so the 30 expected after the restart can't simply be the old
  // clock left standing.
  ASSERT_EQ(GameData::time, 28);
  // Kept to show by address that the reload reuses this menu and doesn't build a second one.
  const PauseMenu* before = &menu();
  OpenNow();
  world.RunUntil(opened + 0.7);
  ASSERT_TRUE(Tap(menu().btnRestart()));
  const double tapped = world.now();

  for (const CustomUIButton* b : {&menu().btnResume(), &menu().btnRestart(), &menu().btnCalibrate(),
                                  &menu().btnRate(), &menu().btnStartScreen()})
    EXPECT_FALSE(b->interactable()) << b->object().name() << ": no second tap may start a second change";
  EXPECT_TRUE(game::WhiteScreen::Instance().canvasEnabled());
  // 0.9 s and 1.1 s lie on either side of the one-second fade: nothing may load at the first, and
  // the reload must have happened by the second.
  world.RunUntil(tapped + 0.9);
  EXPECT_EQ(bus.Count("OnJustBeforeLoadingLevel"), 0) << "the white screen fades in first";
  world.RunUntil(tapped + 1.1);

  ASSERT_EQ(bus.Count("OnJustBeforeLoadingLevel"), 1);
  EXPECT_EQ(GameData::time, 30) << "the level started again";
  EXPECT_EQ(GameData::timeElapsed, 0);
  EXPECT_TRUE(world.hud().levelNameCanvas().enabled()) << "its name shows once more";
  EXPECT_EQ(GameData::score, 100);
  // The two start values behave differently: the start score stays at the 100 the level was
  // entered with, while the start lives take over the 4 that are left.
  EXPECT_EQ(GameData::startLevelScore, 100);
  EXPECT_EQ(GameData::lives, 4) << "lives lost in the abandoned attempt stay lost";
  EXPECT_EQ(GameData::startLevelLives, 4);
  EXPECT_EQ(GameData::gameTimeScale, 1.0f);
  EXPECT_EQ(&menu(), before) << "the same persistent menu";
  EXPECT_FALSE(menu().canvas().enabled());
  EXPECT_FALSE(menu().btnResume().object().activeSelf());
  EXPECT_FALSE(game::AudioManager::Instance().musicPaused());
}

TEST_F(PauseMenuTest, BackToTheStartScreenLeavesThroughTheWhiteScreenAndTakesTheMenuWithTheLevel) {
  // A start screen of our own: the content may not have one yet.
  const std::filesystem::path extra = testing_support::MakeTempDir();
  std::filesystem::create_directories(extra / "scenes");
  // The scene holds a single plain object, so a menu, HUD or player found after the change could
  // only have survived from the level.
  std::ofstream(extra / "scenes" / "StartScreen.json") << R"({"objects": [{"name": "Title"}]})";
  // The fixture levels and the built content stay in the list because the level itself still has
  // to load through these assets. The swap therefore comes before the level starts.
  world.engine.SetAssets(std::make_unique<engine::Assets>(
      world.engine, std::vector<std::filesystem::path>{extra, testing_support::FixturePath("levels"),
                                                       std::string(TILTSCAPE_BUILD_DIR) + "/content"}));
  world.engine.assets().LoadLayers();

  StartAndOpen();
  world.RunUntil(opened + 0.8);
  ASSERT_TRUE(Tap(menu().btnStartScreen()));
  const double tapped = world.now();
  EXPECT_FALSE(menu().btnResume().interactable());
  // Taken while the menu still exists. After the scene change it serves only as the key for the
  // subscription lookup and must not be dereferenced.
  const PauseMenu* gone = &menu();
  world.RunUntil(tapped + 0.9);
  EXPECT_EQ(bus.Count("OnBackToStartScreen"), 0) << "the white screen fades in first";
  world.RunUntil(tapped + 1.1);

  EXPECT_EQ(bus.Count("OnBackToStartScreen"), 1);
  EXPECT_EQ(world.engine.activeSceneName(), "StartScreen");
  for (const char* name : {PauseMenu::NAME, game::InGameUI::NAME, game::Player::NAME})
    EXPECT_EQ(world.engine.Find(name), nullptr) << name;
  // A subscription left behind would let a later event call into a menu that has gone with its
  // level.
  EXPECT_EQ(EventManager::Instance().SubscriptionsOf(gone), 0u);
}

TEST_F(PauseMenuTest, TheKeyboardOpensTheMenuMovesTheFocusPressesAButtonAndResumes) {
  ASSERT_TRUE(world.StartLevel("HudLevel", LEVEL_INDEX));
  world.RunUntil(3.5);
  world.Press(engine::Key::Escape);
  ASSERT_EQ(bus.Count("OnPauseMenuRequest"), 1);
  // Longer than the last button delay of 0.6 s, so the focus can move over all the buttons without
  // meeting one that is still hidden.
  world.Run(0.8);

  struct Step {
    engine::Key key;
    const char* focused;
  };
  // The focus is carried from one step to the next, so the order matters. The last step goes back
  // up from rate and leaves calibrate focused, which is the button Enter then presses.
  const Step steps[] = {{engine::Key::Down, "BtnResume"},  // the first key only shows the focus
                        {engine::Key::Down, "BtnRestart"},
                        {engine::Key::Down, "BtnCalibrate"},
                        {engine::Key::Down, "BtnRate"},
                        {engine::Key::Up, "BtnCalibrate"}};
  for (const Step& step : steps) {
    world.Press(step.key);
    ASSERT_NE(ui().focused(), nullptr);
    EXPECT_EQ(ui().focused()->object().name(), step.focused);
  }
  world.Press(engine::Key::Enter);
  EXPECT_EQ(bus.Count("OnCalibrate"), 1);

  world.Press(engine::Key::Escape);
  const double resumed = world.now();
  EXPECT_EQ(bus.Count("OnPauseMenuRequest"), 1) << "Escape in the menu resumes, it does not pause again";
  world.RunUntil(resumed + 1.7);
  ASSERT_EQ(bus.Count("OnPauseMenuHidden"), 1);
  EXPECT_NEAR(bus.First("OnPauseMenuHidden")->t - resumed, 1.6, 1.5 * FRAME);
}

TEST_F(PauseMenuTest, AMenuPutTogetherWithoutItsPartsSaysWhichPartAndStaysOff) {
  ASSERT_TRUE(world.StartLevel("HudLevel", LEVEL_INDEX));
  world.RunUntil(3.5);
  engine::SetVerboseLog(false);
  // Empties the log first, so the single error expected below can only come from adding the menu
  // component.
  engine::ClearLoggedErrors();
  engine::SceneObject& object = world.engine.CreateObject("Menu");
  object.AddComponent<engine::ui::Canvas>();
  // The error is expected as soon as the component is added, with no frame run in between. The
  // canvas component on the same object is not enough, since the message must still name 'canvas'.
  PauseMenu& broken = object.AddComponent<PauseMenu>();
  ASSERT_EQ(engine::LoggedErrors().size(), 1u);
  // Copied into a string of its own, because the log is cleared before the text is examined.
  const std::string error = engine::LoggedErrors().front();
  engine::ClearLoggedErrors();
  EXPECT_NE(error.find("UI/PauseMenu"), std::string::npos) << error;
  EXPECT_NE(error.find("'canvas'"), std::string::npos) << error;

  // Hiding an incomplete menu must be harmless: the error log, emptied above, is expected to be
  // still empty at the end.
  broken.HideAll();
  world.Raise(EventManager::Instance().OnPauseMenuRequest);  // reaches the real menu only
  world.Run(0.5);
  EXPECT_EQ(EventManager::Instance().SubscriptionsOf(&broken), 0u);
  EXPECT_TRUE(engine::LoggedErrors().empty());
}

}  // namespace
