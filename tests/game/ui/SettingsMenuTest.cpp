// The settings screen over a paused level, driven by taps and by keys pushed into the input: the gear opens
// it above the pause menu and Back (or Escape) returns to the menu with the game still paused; a key row's
// prompt binds and stores the first key, refuses another action's key and the menus' keys with a reason and
// nothing stored, and while it is up no key moves the menus or closes anything.
#include "game/ui/SettingsMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/BusLog.h"
#include "../../support/LevelWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TapScript.h"
#include "game/core/PlayerSettings.h"
#include "game/ui/CustomUIButton.h"
#include "game/ui/CustomUIButtonIcon.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsRow.h"

namespace {

using engine::Action;
using engine::KeyCode;
using game::CustomUIButton;
using game::GameData;
using game::PauseMenu;
using game::PlayerSetting;
using game::PlayerSettings;
using game::SettingsMenu;
using testing_support::BusLog;
using testing_support::LevelWorld;
namespace keys = engine::keys;

constexpr int LEVEL_INDEX = 3;  // "Curvy", as the pause menu's tests
// A key that no action holds at the start, so binding it is accepted; the key row then shows it as
// "K".
constexpr KeyCode K = 14;

// The engine, the settings store and the screen all live in world, so every test starts from a
// fresh one. The bus is built from world.engine and has to stay declared after it.
struct SettingsMenuTest : ::testing::Test {
  LevelWorld world;
  BusLog bus{world.engine};

  // PlayerSettings is a singleton that outlives the fixture: it is pointed at this world's store
  // for the test and detached afterwards, or it would keep a pointer into a destroyed world.
  void SetUp() override { PlayerSettings::Instance().Load(&world.settings); }
  void TearDown() override { PlayerSettings::Instance().Load(nullptr); }

  PauseMenu& pause() { return *world.engine.Find(PauseMenu::NAME)->GetComponent<PauseMenu>(); }
  SettingsMenu& settings() { return *world.engine.Find(SettingsMenu::NAME)->GetComponent<SettingsMenu>(); }
  engine::ui::UiSystem& ui() { return *world.engine.system<engine::ui::UiSystem>(); }
  // Reads the store itself, not the PlayerSettings singleton, so a test can tell a value that was
  // written from one that is only in memory.
  int Stored(PlayerSetting s) { return world.settings.Get(PlayerSettings::Info(s).key); }
  // The unnamed bool only picks this overload, since return types alone can't. It asks whether the
  // key is in the store at all, whatever its value.
  bool Stored(PlayerSetting s, bool) { return world.settings.Has(PlayerSettings::Info(s).key); }

  // Taps the centre of the button's rectangle and succeeds only if the UI reports this very button
  // as the one hit. A button without a rectangle, or one covered by another screen, gives false.
  bool Tap(const engine::ui::Button& button) {
    const auto rect = ui().RectOf(button.object());
    return rect && ui().Tap(rect->center()).button == &button;
  }
  bool Tap(const game::detail::MenuButton& b) { return Tap(b.button()); }

  // A key as the desktop driver gives it: by code, and by name for the keys the menus know.
  void PressKey(KeyCode code, std::optional<engine::Key> named = std::nullopt) {
    // The code is what a prompt reads, the name what moves the menus. Both are down for exactly
    // one frame; the release is set after it and so reaches the game with the next frame.
    world.input.SetKeyCode(code, true);
    if (named) world.input.SetKey(*named, true);
    world.Frame();
    world.input.SetKeyCode(code, false);
    if (named) world.input.SetKey(*named, false);
  }

  // Pauses the level and opens the settings from the pause menu's gear, once both have shown.
  void OpenFromPause() {
    // The waits let each screen finish appearing before it is tapped: the HUD's pause button by
    // 3.5 s, the pause menu's gear 0.8 s after the pause, the settings 0.6 s after the gear.
    ASSERT_TRUE(world.StartLevel("HudLevel", LEVEL_INDEX));
    world.RunUntil(3.5);
    ASSERT_TRUE(Tap(world.hud().btnPause()));
    world.Run(0.8);
    ASSERT_TRUE(Tap(pause().btnSettings()));
    world.Run(0.6);
    ASSERT_TRUE(settings().visible());
  }
  void OpenPrompt(Action action) {
    // Relies on the key settings following KeyTiltUp in the same order as the values of Action.
    // Reordering one enum without the other would open the prompt of a different row.
    const PlayerSetting row = static_cast<PlayerSetting>(static_cast<int>(PlayerSetting::KeyTiltUp) +
                                                         static_cast<int>(action));
    ASSERT_TRUE(Tap(settings().row(row)->btnChoice()));
    ASSERT_EQ(settings().prompt(), action);
    world.Frame();  // the frame of the tap answers nothing
  }
};

TEST_F(SettingsMenuTest, TheGearOpensTheScreenAboveThePausedLevelAndBackOrEscapeReturnsToTheOpenMenu) {
  OpenFromPause();
  EXPECT_EQ(GameData::gameTimeScale, 0.0f);
  // The tap lands on the centre of Resume, but the settings above take it, so Tap reports false.
  // The same tap has to succeed at the end of the test, once they are gone.
  EXPECT_FALSE(Tap(pause().btnResume())) << "the settings cover the pause menu";

  struct Case {
    const char* how;
    bool escape;
  };
  // The first round finds the settings open from OpenFromPause; the second opens them again with
  // the gear, which also shows that the pause menu took taps after Back.
  for (const Case c : {Case{"Back", false}, Case{"Escape", true}}) {
    if (!settings().visible()) {
      ASSERT_TRUE(Tap(pause().btnSettings())) << c.how;
      world.Run(0.6);
    }
    if (c.escape)
      PressKey(keys::Escape, engine::Key::Escape);
    else
      ASSERT_TRUE(Tap(settings().btnBack())) << c.how;
    world.Run(1.1);
    EXPECT_FALSE(settings().visible()) << c.how;
    EXPECT_TRUE(pause().visible()) << c.how << ": the pause menu stays open";
    EXPECT_EQ(GameData::gameTimeScale, 0.0f) << c.how << ": and the game paused";
    // The log runs on through both rounds, so zero here means that neither way out has closed the
    // pause menu along with the settings.
    EXPECT_EQ(bus.Count("OnPauseMenuHidden"), 0) << c.how;
    EXPECT_TRUE(pause().btnResume().interactable()) << c.how;
  }
  ASSERT_TRUE(Tap(pause().btnResume())) << "the pause menu takes taps again";
}

TEST_F(SettingsMenuTest, OpeningAgainWhileBackFadesItOutKeepsTheScreenUp) {
  OpenFromPause();
  ASSERT_TRUE(Tap(settings().btnBack()));
  // Half a second is short of the 1.1 s the other tests allow for the fade out, so Open meets a
  // screen that is still closing and has to return that same object.
  world.Run(0.5);
  ASSERT_EQ(SettingsMenu::Open(world.engine), &settings());
  // Long enough for the first fade out to have run its course: if its ending were still pending,
  // it would hide the screen within this wait.
  world.Run(1.5);
  EXPECT_TRUE(settings().visible()) << "the first fade out ended without closing it";
  EXPECT_TRUE(settings().btnBack().interactable());
}

TEST_F(SettingsMenuTest, TheKeyboardOpensTheScreenFromTheGearAndBackLeavesTheFocusOnTheGear) {
  ASSERT_TRUE(world.StartLevel("HudLevel", LEVEL_INDEX));
  world.RunUntil(3.5);
  ASSERT_TRUE(Tap(world.hud().btnPause()));
  world.Run(0.8);
  // Focus is put on the gear directly, so that the test doesn't depend on how the arrow keys
  // travel through the pause menu.
  ui().SetFocus(&pause().btnSettings().button());
  PressKey(keys::Enter, engine::Key::Enter);
  world.Run(0.6);
  ASSERT_TRUE(settings().visible());
  ASSERT_NE(ui().focused(), nullptr);
  EXPECT_EQ(ui().focused()->object().name(), "BtnMinus") << "the first row's first control";
  // Right goes from the row's minus to its plus, where Enter changes nothing because the volume is
  // at 100 already. Left returns to the minus, and Enter there gives 90.
  PressKey(keys::Right, engine::Key::Right);
  PressKey(keys::Enter, engine::Key::Enter);
  EXPECT_EQ(PlayerSettings::Instance().Get(PlayerSetting::MusicVolume), 100) << "already at the top";
  PressKey(keys::Left, engine::Key::Left);
  PressKey(keys::Enter, engine::Key::Enter);
  EXPECT_EQ(PlayerSettings::Instance().Get(PlayerSetting::MusicVolume), 90);

  PressKey(keys::Escape, engine::Key::Escape);
  // One frame after Escape the settings are still fading out, yet the focus must be back on the
  // gear. It is checked again after the fade, whose end must not move it.
  world.Frame();
  EXPECT_EQ(ui().focused(), &pause().btnSettings().button()) << "at once, not on the first button of the menu";
  world.Run(1.1);
  EXPECT_FALSE(settings().visible());
  EXPECT_EQ(ui().focused(), &pause().btnSettings().button());
}

TEST_F(SettingsMenuTest, PlusAndMinusStepTenPercentStoreOncePerTapAndStopAtTheLimits) {
  OpenFromPause();
  game::SettingsRow& row = *settings().row(PlayerSetting::TiltSensitivity);
  struct Step {
    bool plus;
    int repeat;
    int expected;
  };
  // The steps build on each other from the default of 100: one plus gives 110, twelve more would
  // reach 230 but stop at 200, twenty minuses would reach 0 but stop at 50, and a last plus gives
  // 60.
  const Step steps[] = {{true, 1, 110}, {true, 12, 200}, {false, 20, 50}, {true, 1, 60}};
  for (const Step& s : steps) {
    // No frame runs between the taps of a step, so each tap has to change the value at once
    // instead of waiting for an update.
    for (int i = 0; i < s.repeat; ++i) ASSERT_TRUE(Tap(s.plus ? row.btnPlus() : row.btnMinus()));
    world.Frame();
    EXPECT_EQ(PlayerSettings::Instance().Get(PlayerSetting::TiltSensitivity), s.expected);
    EXPECT_EQ(Stored(PlayerSetting::TiltSensitivity), s.expected);
    EXPECT_EQ(row.value(), std::to_string(s.expected) + " %");
  }

  game::SettingsRow& invert = *settings().row(PlayerSetting::InvertUpDown);
  ASSERT_TRUE(Tap(invert.btnChoice()));
  EXPECT_EQ(Stored(PlayerSetting::InvertUpDown), 1);
  EXPECT_EQ(invert.value(), "ON");
}

TEST_F(SettingsMenuTest, APromptedKeyIsBoundAndStoredOrRefusedWithItsReasonAndNothingStored) {
  struct Case {
    Action action;
    KeyCode key;
    // For a refused key this is the key the action had before, which shows that the refusal left
    // the binding alone.
    KeyCode bound;        // the action's key afterwards
    const char* message;  // on screen afterwards
    bool stored;
  };
  // The cases share one open screen and one set of bindings, so what a case binds stays for the
  // next ones: Calibrate remains on K until Reset is tapped at the end.
  const Case cases[] = {
      {Action::Calibrate, K, K, "", true},
      {Action::TiltUp, keys::Left, keys::Up, "Left is already Tilt left", false},
      {Action::TiltUp, keys::Enter, keys::Up, "Enter is kept for the menus", false},
      {Action::Pause, keys::F11, keys::Escape, "F11 is kept for the window", false},
      {Action::Pause, keys::Escape, keys::Escape, "", true},  // its own key: kept (and stored as it is)
  };
  OpenFromPause();
  for (const Case& c : cases) {
    const std::string what = std::string(engine::KeyBindings::ActionName(c.action)) + " <- " +
                             engine::KeyBindings::Name(c.key);
    const PlayerSetting setting = static_cast<PlayerSetting>(static_cast<int>(PlayerSetting::KeyTiltUp) +
                                                             static_cast<int>(c.action));
    // Removes what an earlier case may have written, so a key found in the store afterwards can
    // only come from this case.
    world.settings.Delete(PlayerSettings::Info(setting).key);
    OpenPrompt(c.action);
    EXPECT_EQ(settings().message(), std::string("Press a key for ") + engine::KeyBindings::ActionName(c.action));
    // Given by code alone, without a name, so only the prompt can react to it. Keys that also
    // reach the menus are left to the next test.
    PressKey(c.key);
    EXPECT_FALSE(settings().prompt()) << what;
    // The binding is held in two places, the input's table and the player's settings. Both are
    // compared, as they have to agree after a refusal too.
    EXPECT_EQ(world.input.bindings().Get(c.action), c.bound) << what;
    EXPECT_EQ(PlayerSettings::Instance().Get(setting), c.bound) << what;
    EXPECT_EQ(Stored(setting, true), c.stored) << what;
    EXPECT_EQ(settings().message(), c.message) << what;
    EXPECT_TRUE(settings().visible()) << what;
    EXPECT_TRUE(pause().visible()) << what;
  }
  EXPECT_EQ(settings().row(PlayerSetting::KeyCalibrate)->value(), "K");

  // Reset writes the default to the store instead of only dropping the stored K, which is why the
  // store is expected to hold C.
  ASSERT_TRUE(Tap(settings().btnResetKeys()));
  EXPECT_EQ(world.input.bindings().Get(Action::Calibrate), keys::C);
  EXPECT_EQ(Stored(PlayerSetting::KeyCalibrate), keys::C);
  EXPECT_EQ(settings().row(PlayerSetting::KeyCalibrate)->value(), "C");
}

TEST_F(SettingsMenuTest, WhileThePromptIsUpNoKeyMovesTheMenusOrClosesAnything) {
  OpenFromPause();
  const engine::ui::Button& rowButton = settings().row(PlayerSetting::KeyTiltRight)->btnChoice().button();
  // The row's accessor hands out a const button while SetFocus wants a mutable one. With the focus
  // here, Enter opens the prompt from the keyboard, as the loop needs on each round.
  ui().SetFocus(const_cast<engine::ui::Button*>(&rowButton));

  // Another action's keys and a menu key: each is refused, then Enter on the row asks again. The Enter that
  // opens the prompt answers nothing.
  const std::pair<KeyCode, engine::Key> pressed[] = {{keys::Down, engine::Key::Down},
                                                      {keys::Escape, engine::Key::Escape},
                                                      {keys::Tab, engine::Key::Tab},
                                                      {keys::Enter, engine::Key::Enter}};
  for (const auto& [code, named] : pressed) {
    const std::string what = engine::KeyBindings::Name(code);
    PressKey(keys::Enter, engine::Key::Enter);
    ASSERT_EQ(settings().prompt(), Action::TiltRight) << "before " << what;
    // Pressed by code and by name, so the menus would react if the prompt didn't hold the keys
    // back: Down would move the focus, Escape would close the settings and Enter would click the
    // row again.
    PressKey(code, named);
    EXPECT_FALSE(settings().prompt()) << what;
    EXPECT_NE(settings().message(), "") << what << " was refused";
    EXPECT_EQ(ui().focused(), &rowButton) << what << " moved the focus";
    EXPECT_TRUE(settings().visible()) << what << " closed the settings";
    EXPECT_TRUE(pause().visible()) << what;
    EXPECT_EQ(GameData::gameTimeScale, 0.0f) << what;
  }
  EXPECT_EQ(world.input.bindings().Get(Action::TiltRight), keys::Right);
  EXPECT_FALSE(world.input.keysHeld()) << "the keyboard is back once the prompt has its answer";

  // A controller's B leaves the prompt as it was.
  OpenPrompt(Action::TiltRight);
  // B must cancel just the innermost thing that is open. The row still shows RIGHT below, so
  // cancelling binds nothing.
  world.input.SetPad(engine::PadButton::B, true);
  world.Frame();
  world.input.SetPad(engine::PadButton::B, false);
  EXPECT_FALSE(settings().prompt());
  EXPECT_TRUE(settings().visible()) << "B left the prompt only";
  EXPECT_EQ(settings().row(PlayerSetting::KeyTiltRight)->value(), "RIGHT");
}

// Every control inside the safe area (a notch and a home bar on the tall phone), none on another and the
// lowest clear of the banner's strip; a wide window gets the keys in a column of their own.
TEST_F(SettingsMenuTest, OnEveryWindowShapeTheControlsStayInTheSafeAreaApartAndAboveTheBanner) {
  struct Shape {
    engine::Vec2 size;
    float insetTop, insetBottom;
    bool twoColumns;
  };
  const Shape shapes[] = {{{1080, 2340}, 120, 60, false},
                          {{750, 1334}, 0, 0, false},
                          {{1280, 720}, 0, 0, true},
                          {{2560, 1080}, 0, 0, true}};  // so wide that the height limits the panel's scale
  constexpr float BANNER_STRIP = 110.0f;  // reference units at the bottom of the safe area
  // Only the first shape needs the level started and paused. Back returns to the open pause menu,
  // so the later shapes just tap its gear.
  bool started = false;
  for (const Shape& shape : shapes) {
    const std::string what = std::to_string(int(shape.size.x)) + "x" + std::to_string(int(shape.size.y));
    world.screen.size = shape.size;
    // The safe area is in window pixels with y growing downwards: on the tall phone it runs from y
    // = 120 to 2340 - 60 = 2280.
    world.screen.safeAreaMin = {0.0f, shape.insetTop};
    world.screen.safeAreaMax = {shape.size.x, shape.size.y - shape.insetBottom};
    if (!started) {
      OpenFromPause();
      started = true;
    } else {
      ASSERT_TRUE(Tap(pause().btnSettings())) << what;
    }
    world.Run(1.2);  // every control has slid into place

    std::vector<std::pair<std::string, engine::ui::PixelRect>> controls;
    for (const auto& [name, value] : settings().RowValues()) {
      const game::SettingsRow& row = *world.engine.Find(name)->GetComponent<game::SettingsRow>();
      // A stepper row shows a minus and a plus, any other row a single choice button. Only the
      // buttons in use are measured.
      const std::vector<const game::detail::MenuButton*> shown =
          row.stepper() ? std::vector<const game::detail::MenuButton*>{&row.btnMinus(), &row.btnPlus()}
                        : std::vector<const game::detail::MenuButton*>{&row.btnChoice()};
      for (const game::detail::MenuButton* b : shown)
        controls.emplace_back(name + "/" + b->object().name(), *ui().RectOf(b->object()));
      controls.emplace_back(name + "/Label",
                            *ui().RectOf(*engine::ui::FindTapTarget(world.engine, name + "/Label", false)));
    }
    for (const CustomUIButton* b : {&settings().btnResetKeys(), &settings().btnBack()})
      controls.emplace_back(b->object().name(), *ui().RectOf(b->object()));
    controls.emplace_back("Title", *ui().RectOf(*engine::ui::FindTapTarget(world.engine, "SettingsMenu/Title", false)));

    // Window pixels per reference unit, needed because the banner's strip is given in reference
    // units and the rectangles in pixels.
    const float unit = ui().canvasScale();
    float lowest = 0.0f;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const auto& [name, r] = controls[i];
      EXPECT_GE(r.min.x, 0.0f) << what << " " << name;
      EXPECT_LE(r.max.x, shape.size.x) << what << " " << name;
      EXPECT_GE(r.min.y, shape.insetTop) << what << " " << name;
      lowest = std::max(lowest, r.max.y);
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const auto& [other, o] = controls[j];
        // Two rectangles are apart when one ends before the other begins on either axis; edges
        // that just touch pass. Starting j at i + 1 compares each pair once.
        const bool apart = r.max.x <= o.min.x || o.max.x <= r.min.x || r.max.y <= o.min.y || o.max.y <= r.min.y;
        EXPECT_TRUE(apart) << what << ": " << name << " overlaps " << other;
      }
    }
    EXPECT_LE(lowest, shape.size.y - shape.insetBottom - BANNER_STRIP * unit) << what;

    const auto keyRow = ui().RectOf(world.engine.Find("KeyTiltUp")->transform().object());
    const auto settingRow = ui().RectOf(world.engine.Find("MusicVolume")->transform().object());
    // With two columns the key row begins at or beyond the right edge of the volume row. Stacked
    // in one column they share their horizontal range, so the comparison is false.
    EXPECT_EQ(keyRow->min.x >= settingRow->max.x, shape.twoColumns) << what;

    ASSERT_TRUE(Tap(settings().btnBack())) << what;
    world.Run(1.1);
  }
}

}  // namespace
