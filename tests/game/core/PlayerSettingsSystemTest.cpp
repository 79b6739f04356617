// The player's settings where the engine holds them: the stored keys in the input's bindings (a shared key
// falling back with a warning), the frame-rate counter on every scene while it is wanted, and fullscreen in a
// real (offscreen) window, F11 stored back.
#include "game/core/PlayerSettingsSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "../../support/LevelWorld.h"
#include "engine/core/Log.h"
#include "engine/platform/DesktopDriver.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSystem.h"
#include "game/ui/DebugUI.h"

namespace game {
namespace {

using engine::Action;
using engine::KeyCode;
namespace keys = engine::keys;

constexpr KeyCode P = 19, R = 21, Q = 20;

// Stores these values, loads the player's settings from them and starts the system as a run does, into the
// first frame of an empty scene; returns what was warned meanwhile.
std::string StartWith(testing_support::LevelWorld& world, const std::map<std::string, int>& stored) {
  for (const auto& [key, value] : stored) world.settings.Set(key, value);
  ::testing::internal::CaptureStderr();
  PlayerSettings::Instance().Load(&world.settings);
  world.engine.AddSystem(std::make_unique<PlayerSettingsSystem>(world.engine));
  world.engine.StartEmptyScene("Empty");
  world.Frame();
  PlayerSettings::Instance().Load(&world.settings);  // every value told again: nothing reported twice
  return ::testing::internal::GetCapturedStderr();
}

class PlayerSettingsSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::SetVerboseLog(false); }
  void TearDown() override { PlayerSettings::Instance().Load(nullptr); }
  const engine::KeyBindings& bindings() const { return world.input.bindings(); }

  testing_support::LevelWorld world{false};
};

TEST_F(PlayerSettingsSystemTest, StoredKeysReachTheBindingsAndFollowChanges) {
  // Up and down swapped, pause on P: a set that no single rebinding could reach from the defaults.
  const std::string warned = StartWith(
      world, {{"tiltscape_key_tilt_up", keys::Down}, {"tiltscape_key_tilt_down", keys::Up}, {"tiltscape_key_pause", P}});
  EXPECT_EQ(warned, "");
  EXPECT_EQ(bindings().Get(Action::TiltUp), keys::Down);
  EXPECT_EQ(bindings().Get(Action::TiltDown), keys::Up);
  EXPECT_EQ(bindings().Get(Action::Pause), P);
  EXPECT_EQ(bindings().Get(Action::Calibrate), keys::C);
  world.input.SetKeyCode(P, true);
  EXPECT_TRUE(world.input.ActionPressed(Action::Pause));

  ASSERT_TRUE(PlayerSettings::Instance().Set(PlayerSetting::KeyCalibrate, R));
  EXPECT_EQ(bindings().Get(Action::Calibrate), R) << "at once, in the frame of the change";

  // A driver's new input gets the player's keys before its first frame is read.
  engine::InputState another;
  world.engine.Provide<engine::InputState>(&another);
  world.Frame();
  EXPECT_EQ(another.bindings().Get(Action::Calibrate), R);
  EXPECT_EQ(another.bindings().Get(Action::TiltUp), keys::Down);
  world.engine.Provide<engine::InputState>(&world.input);
}

TEST_F(PlayerSettingsSystemTest, ASharedOrReservedStoredKeyFallsBackToTheDefaultWithAWarningNamingIt) {
  struct Case {
    std::map<std::string, int> stored;
    std::array<KeyCode, engine::KeyBindings::COUNT> bound;  // in Action order
    std::vector<std::string> warned;                          // parts of the warning
  };
  const Case cases[] = {
      // Two actions on Q: the first keeps it, the second its default.
      {{{"tiltscape_key_tilt_left", Q}, {"tiltscape_key_pause", Q}},
       {keys::Up, keys::Down, Q, keys::Right, keys::Escape, keys::C},
       {"settings.json", "tiltscape_key_pause = 20 (Q)", "Tilt left", "Pause keeps its default key Escape"}},
      // C is calibrate's own key: it stays there, and the tilt that shares it falls back.
      {{{"tiltscape_key_tilt_up", keys::C}},
       {keys::Up, keys::Down, keys::Left, keys::Right, keys::Escape, keys::C},
       {"tiltscape_key_tilt_up = 6 (C)", "Calibrate", "Tilt up keeps its default key Up"}},
      // Falling back onto a key another action took moves that one back too.
      {{{"tiltscape_key_tilt_up", R}, {"tiltscape_key_calibrate", R}, {"tiltscape_key_pause", keys::C}},
       {R, keys::Down, keys::Left, keys::Right, keys::Escape, keys::C},
       {"tiltscape_key_calibrate = 21 (R)", "tiltscape_key_pause = 6 (C)", "Pause keeps its default key Escape"}},
      {{{"tiltscape_key_calibrate", keys::Enter}},
       {keys::Up, keys::Down, keys::Left, keys::Right, keys::Escape, keys::C},
       {"tiltscape_key_calibrate = 40 (Enter)", "kept for the menus", "Calibrate keeps its default key C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warned.front());
    testing_support::LevelWorld fresh{false};
    const std::string warned = StartWith(fresh, c.stored);
    for (std::size_t i = 0; i < c.bound.size(); ++i) {
      const Action action = static_cast<Action>(i);
      EXPECT_EQ(fresh.input.bindings().Get(action), c.bound[i]) << engine::KeyBindings::ActionName(action);
    }
    for (const std::string& part : c.warned)
      EXPECT_NE(warned.find(part), std::string::npos) << part << " in: " << warned;
    EXPECT_EQ(std::count(warned.begin(), warned.end(), '\n'), c.stored.size() == 3 ? 2 : 1) << warned;
    for (const auto& [key, value] : c.stored) EXPECT_EQ(fresh.settings.Get(key), value) << "the file is left as it is";
  }
}

TEST_F(PlayerSettingsSystemTest, TheFrameRateCounterIsUpOnEveryScreenOnlyWhileTheSettingIsOn) {
  StartWith(world, {});
  EXPECT_FALSE(DebugUI::Existing());
  ASSERT_TRUE(world.StartLevel("Workout", 1));
  EXPECT_FALSE(DebugUI::Existing()) << "off by default";

  PlayerSettings::Instance().Set(PlayerSetting::ShowFrameRate, 1);
  ASSERT_TRUE(DebugUI::Existing()) << "at once";
  EXPECT_NE(world.engine.Find(DebugUI::NAME), nullptr);
  world.Run(1.1);
  EXPECT_NEAR(DebugUI::Existing()->averageFrameRate, 60, 1);
  // Going back to the start screen takes the counter away; the next scene puts it up again.
  world.Raise(EventManager::Instance().OnBackToStartScreen);
  world.Frame();
  ASSERT_TRUE(world.StartLevel("Curvy", 3));
  ASSERT_TRUE(DebugUI::Existing()) << "on the next scene";
  world.Run(1.1);
  EXPECT_NEAR(DebugUI::Existing()->averageFrameRate, 60, 1) << "counting";

  PlayerSettings::Instance().Set(PlayerSetting::ShowFrameRate, 0);
  world.Frame();
  EXPECT_FALSE(DebugUI::Existing());
  EXPECT_EQ(world.engine.Find(DebugUI::NAME), nullptr);
  ASSERT_TRUE(world.StartLevel("Workout", 1));
  EXPECT_FALSE(DebugUI::Existing());
}

// In a real window (SDL's offscreen driver): the stored choice is applied when the window comes, the setting
// switches it, and a switch by F11 is stored.
TEST(PlayerSettingsWindow, TheStoredChoiceMakesTheWindowFullscreenAndF11StoresTheChange) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::SetVerboseLog(false);
  testing_support::LevelWorld world{false};
  world.engine.AddSystem(std::make_unique<engine::RenderSystem>());
  world.settings.Set("tiltscape_fullscreen", 1);
  PlayerSettings::Instance().Load(&world.settings);
  world.engine.AddSystem(std::make_unique<PlayerSettingsSystem>(world.engine));
  world.engine.StartEmptyScene("Empty");
  engine::DesktopOptions options;
  options.fixedFrameTime = true;
  options.display.offscreen = true;
  options.display.width = 90;
  options.display.height = 160;
  options.display.antialiasing = engine::Antialiasing::Off;
  engine::DesktopDriver driver(world.engine);
  std::string error;
  if (!driver.Open(options, &error)) GTEST_SKIP() << "no GL context: " << error;
  engine::GraphicsDevice* device = world.engine.system<engine::RenderSystem>()->device();
  auto* window = static_cast<SDL_Window*>(device->nativeWindow());
  const auto fullscreen = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; };
  const auto pressF11 = [&] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = device->windowId();
    e.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&e);
    driver.Frame(1.0f / 60.0f);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    driver.Frame(1.0f / 60.0f);
  };
  EXPECT_EQ(world.engine.service<engine::Display>(), &driver);
  EXPECT_FALSE(fullscreen()) << "the window opens as a window";
  driver.Frame(1.0f / 60.0f);
  EXPECT_TRUE(fullscreen()) << "the stored choice, from the first frame";

  pressF11();
  EXPECT_FALSE(fullscreen());
  EXPECT_EQ(PlayerSettings::Instance().Get(PlayerSetting::Fullscreen), 0) << "F11's switch is the player's choice";
  EXPECT_EQ(world.settings.Get("tiltscape_fullscreen"), 0) << "and stored";
  pressF11();
  EXPECT_TRUE(fullscreen());
  EXPECT_EQ(world.settings.Get("tiltscape_fullscreen"), 1);

  ASSERT_TRUE(PlayerSettings::Instance().Set(PlayerSetting::Fullscreen, 0));
  EXPECT_FALSE(fullscreen()) << "the setting switches the window at once";
  driver.Frame(1.0f / 60.0f);
  EXPECT_FALSE(fullscreen());
  EXPECT_EQ(world.settings.Get("tiltscape_fullscreen"), 0);
  PlayerSettings::Instance().Load(nullptr);
}

}  // namespace
}  // namespace game
