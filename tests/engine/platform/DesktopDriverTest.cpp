/*
 * Opens the desktop driver on a real SDL window and GL context, offscreen by default, and checks
 * what it does to the engine it is given. The fixture readies assets, a render system and a Screen
 * of its own before a driver exists, so a test can see Open put the driver's services in place and
 * its destruction bring the earlier ones back. Tests then step the game with Run or Frame, often
 * after pushing SDL events that the next frame picks up. Where no GL context can be had, the first
 * Open of a test skips it instead of failing.
 */
#include "engine/platform/DesktopDriver.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "../../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/input/FixedAccelerometer.h"
#include "engine/platform/Engine.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSystem.h"
#include "game/core/GameData.h"

namespace engine {
namespace {

class DesktopDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a value already in the environment, so a run can choose another
    // video driver. It has to be set before Open starts SDL's video.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SetVerboseLog(false);
    // Game data is static and outlives a test, so it is reset here and again in TearDown.
    game::GameData::ResetAllForTests();
    engine.SetAssets(std::make_unique<Assets>(
        engine, std::vector<std::filesystem::path>{testing_support::FixturePath("content"),
                                                   std::filesystem::path(TILTSCAPE_BUILD_DIR) / "content"}));
    engine.assets().LoadLayers();
    engine.AddSystem(std::make_unique<RenderSystem>());
    // Stands for a Screen the application had provided before the driver came; the screenshot test
    // expects exactly this pointer back.
    engine.Provide<Screen>(&appScreen);
    // Game time then advances in set steps, not by the wall clock, which the time bounds of the
    // screenshot test rely on.
    options.fixedFrameTime = true;
    options.display.offscreen = true;
    options.display.width = 90;
    options.display.height = 160;
    options.display.antialiasing = Antialiasing::Off;
  }
  void TearDown() override { game::GameData::ResetAllForTests(); }

  Engine engine;
  Screen appScreen;
  DesktopOptions options;
};

TEST_F(DesktopDriverTest, ScreenshotRunStopsAtTheAskedGameTimeAndGivesTheServicesBack) {
  const std::string png = testing_support::MakeTempDir() + "/frame.png";
  options.screenshotPath = png;
  options.screenshotAt = 0.3;
  {
    // The inner block destroys the driver before the last two checks, which look at the services
    // it leaves behind.
    DesktopDriver driver(engine);
    std::string error;
    if (!driver.Open(options, &error)) GTEST_SKIP() << "no GL context: " << error;
    ASSERT_TRUE(engine.LoadSceneNow("RenderPixels"));
    EXPECT_EQ(engine.service<Screen>(), &driver.screen());
    EXPECT_EQ(engine.service<InputState>(), &driver.input());
    EXPECT_EQ(engine.service<DesktopTilt>(), &driver.tilt());
    EXPECT_EQ(driver.screen().size, Vec2(90, 160));
    EXPECT_TRUE(driver.Run());
    // Eighteen steps of 1/60 make 0.3, but their sum may land a hair below it, hence the 1e-9. The
    // upper bound allows less than one step too many.
    EXPECT_GE(engine.time().time + 1e-9, 0.3);
    EXPECT_LT(engine.time().time, 0.3 + 1.0 / 60.0);
    // file_size throws when the file is missing, so this also fails if no screenshot was written.
    EXPECT_TRUE(std::filesystem::file_size(png) > 100);
  }
  EXPECT_EQ(engine.service<Screen>(), &appScreen);
  // Nobody provided an InputState before the driver, so giving back means none is left.
  EXPECT_EQ(engine.service<InputState>(), nullptr);
}

TEST_F(DesktopDriverTest, StoppedGameTimeEndsAScreenshotRunWithAnError) {
  options.screenshotPath = testing_support::MakeTempDir() + "/never.png";
  options.screenshotAt = 1.0;
  DesktopDriver driver(engine);
  std::string error;
  if (!driver.Open(options, &error)) GTEST_SKIP() << "no GL context: " << error;
  engine.StartEmptyScene("Still");
  // At scale 0 the game time can never reach the 1.0 asked for, so Run has to give up by itself or
  // this test would hang.
  engine.SetTimeScale(0.0f);
  ClearLoggedErrors();
  EXPECT_FALSE(driver.Run());
  ASSERT_EQ(LoggedErrors().size(), 1u);
  EXPECT_NE(LoggedErrors()[0].find("game time stopped"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(options.screenshotPath));
  ClearLoggedErrors();
}

TEST_F(DesktopDriverTest, TheSimulatedPoseIsTheAccelerometerUnlessAScriptSteers) {
  // A unit vector tilted by 30 degrees (0.5 and 0.866 are its sine and cosine). It differs from
  // FLAT, so a reading tells which accelerometer is in use.
  FixedAccelerometer scripted(Vec3(0.5f, 0.0f, -0.866f));
  engine.Provide<Accelerometer>(&scripted);
  engine.StartEmptyScene("Empty");
  {
    DesktopDriver driver(engine);
    std::string error;
    if (!driver.Open(options, &error)) GTEST_SKIP() << "no GL context: " << error;
    EXPECT_NE(engine.service<Accelerometer>(), &scripted);
    EXPECT_TRUE(driver.Frame(1.0f / 60.0f));
    EXPECT_EQ(CurrentAcceleration(engine), driver.tilt().acceleration());
    EXPECT_EQ(CurrentAcceleration(engine), Accelerometer::FLAT) << "no input: lying flat";
  }
  EXPECT_EQ(engine.service<Accelerometer>(), &scripted) << "given back";
  // Now the driver must leave the scripted accelerometer in place, though it still has a tilt of
  // its own.
  options.driveAccelerometer = false;
  DesktopDriver driver(engine);
  std::string error;
  // A failure here is no skip: a context was opened a moment ago in this same test.
  ASSERT_TRUE(driver.Open(options, &error)) << error;
  driver.Frame(1.0f / 60.0f);
  EXPECT_EQ(CurrentAcceleration(engine), scripted.acceleration());
  // The engine belongs to the fixture and outlives the local accelerometer, so the pointer is
  // withdrawn before it dangles.
  engine.Provide<Accelerometer>(nullptr);
}

// Insets (window units; notches and rounded corners) keep the safe area off the edges, in the Screen's pixels;
// insets larger than the window leave an empty safe area inside it, never one turned inside out.
TEST_F(DesktopDriverTest, SafeAreaInsetsLeaveTheirEdgesOutOfTheSafeArea) {
  DesktopDriver driver(engine);
  std::string error;
  if (!driver.Open(options, &error)) GTEST_SKIP() << "no GL context: " << error;
  // Held by reference, so each check below reads what the latest SetSafeAreaInsets left.
  const Screen& screen = driver.screen();
  EXPECT_EQ(screen.safeAreaMin, Vec2(0, 0));
  EXPECT_EQ(screen.safeAreaMax, screen.size);
  // The first pair is left and top, the second right and bottom. With a dpiScale of 1 the 90 by
  // 160 screen keeps (4, 20) to (84, 150).
  driver.SetSafeAreaInsets({4, 20}, {6, 10});
  const float dpi = screen.dpiScale;
  EXPECT_EQ(screen.safeAreaMin, Vec2(4, 20) * dpi);
  EXPECT_EQ(screen.safeAreaMax, screen.size - Vec2(6, 10) * dpi);
  // Together 300 units on a height of 160: at a dpiScale of 1 the top edge stops at 150, and the
  // bottom edge, which would be at 10, is held at 150 too.
  driver.SetSafeAreaInsets({0, 150}, {0, 150});
  EXPECT_EQ(screen.safeAreaMin.y, std::min(150.0f * dpi, screen.size.y));
  EXPECT_EQ(screen.safeAreaMax.y, screen.safeAreaMin.y);
  driver.SetSafeAreaInsets({0, 0}, {0, 0});
  EXPECT_EQ(screen.safeAreaMin, Vec2(0, 0));
  EXPECT_EQ(screen.safeAreaMax, screen.size);
}

// F11 and Alt+Enter switch between the window and the whole screen, and reach the game as no key; Enter
// alone is still the game's.
TEST_F(DesktopDriverTest, F11AndAltEnterToggleFullscreenAndEnterAloneStaysTheGamesKey) {
  DesktopDriver driver(engine);
  std::string error;
  if (!driver.Open(options, &error)) GTEST_SKIP() << "no GL context: " << error;
  engine.StartEmptyScene("Empty");
  GraphicsDevice* device = engine.system<RenderSystem>()->device();
  auto* window = static_cast<SDL_Window*>(device->nativeWindow());
  // Presses and releases a key, a frame each; whether the game saw Enter pressed.
  const auto tap = [&](SDL_Scancode code, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    // Key events carry the window they belong to, so the made-up ones name the driver's window.
    e.key.windowID = device->windowId();
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    driver.Frame(1.0f / 60.0f);
    // Read between the two frames, because a press counts only in the frame that received it;
    // after the release it would be gone.
    const bool enter = driver.input().KeyPressed(Key::Enter);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    driver.Frame(1.0f / 60.0f);
    return enter;
  };
  // SDL's desktop fullscreen flag contains this bit, so the test holds for both kinds of
  // fullscreen.
  const auto fullscreen = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; };
  ASSERT_FALSE(fullscreen());
  tap(SDL_SCANCODE_F11, KMOD_NONE);
  EXPECT_TRUE(fullscreen()) << "F11";
  tap(SDL_SCANCODE_F11, KMOD_NONE);
  EXPECT_FALSE(fullscreen()) << "F11 again";
  EXPECT_FALSE(tap(SDL_SCANCODE_RETURN, KMOD_LALT)) << "Alt+Enter is no Enter for the game";
  EXPECT_TRUE(fullscreen()) << "Alt+Enter";
  // The other Enter with the other Alt, so both keys of each pair are covered by the two taps.
  EXPECT_FALSE(tap(SDL_SCANCODE_KP_ENTER, KMOD_RALT));
  EXPECT_FALSE(fullscreen()) << "Alt+Enter on the keypad, again";
  EXPECT_TRUE(tap(SDL_SCANCODE_RETURN, KMOD_NONE)) << "Enter alone";
  EXPECT_FALSE(fullscreen()) << "Enter alone changes nothing";
}

// Any key reaches the input by its scancode, so a key the player bound an action to works as that action.
TEST_F(DesktopDriverTest, EveryKeyReachesTheInputByItsCode) {
  DesktopDriver driver(engine);
  std::string error;
  if (!driver.Open(options, &error)) GTEST_SKIP() << "no GL context: " << error;
  engine.StartEmptyScene("Empty");
  constexpr KeyCode P = SDL_SCANCODE_P;
  ASSERT_EQ(driver.input().bindings().Bind(Action::Pause, P), KeyBindings::Outcome::Bound);
  // Sends one key change and runs the frame that takes it in, so the checks after each call see
  // its effect.
  const auto push = [&](SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = engine.system<RenderSystem>()->device()->windowId();
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
    driver.Frame(1.0f / 60.0f);
  };
  for (SDL_Scancode code : {SDL_SCANCODE_P, SDL_SCANCODE_KP_5, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_F5}) {
    push(code, true);
    EXPECT_TRUE(driver.input().KeyCodePressed(code)) << SDL_GetScancodeName(code);
    // True is expected for P alone; for the other keys this checks that they do not set off Pause.
    EXPECT_EQ(driver.input().ActionPressed(Action::Pause), code == SDL_SCANCODE_P) << SDL_GetScancodeName(code);
    push(code, false);
    EXPECT_FALSE(driver.input().KeyCodeDown(code)) << SDL_GetScancodeName(code);
  }
  push(SDL_SCANCODE_RSHIFT, true);
  EXPECT_TRUE(driver.input().KeyDown(Key::Shift)) << "either Shift is the menus' Shift";
}

TEST_F(DesktopDriverTest, AQuitRequestEndsTheRun) {
  DesktopDriver driver(engine);
  std::string error;
  if (!driver.Open(options, &error)) GTEST_SKIP() << "no GL context: " << error;
  engine.StartEmptyScene("Empty");
  // The frame before the request returns true, so the false that follows comes from the request.
  EXPECT_TRUE(driver.Frame(1.0f / 60.0f));
  engine.RequestQuit();
  EXPECT_FALSE(driver.Frame(1.0f / 60.0f));
}

// Launch timings (bench/startup.sh) end at this line: it comes with the first frame shown, and only then.
TEST_F(DesktopDriverTest, TheFirstFrameShownIsLoggedOnce) {
  options.fixedFrameTime = false;  // frames are drawn and shown
  DesktopDriver driver(engine);
  std::string error;
  if (!driver.Open(options, &error)) GTEST_SKIP() << "no GL context: " << error;
  engine.StartEmptyScene("Empty");
  SetVerboseLog(true);
  // Captures stderr for the given number of frames and counts the line in it, searching on from
  // one past each match.
  const auto linesAfter = [&](int frames) {
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < frames; ++i) driver.Frame(1.0f / 60.0f);
    const std::string log = ::testing::internal::GetCapturedStderr();
    int count = 0;
    for (std::size_t at = log.find("display: first frame shown"); at != std::string::npos;
         at = log.find("display: first frame shown", at + 1))
      ++count;
    return count;
  };
  EXPECT_EQ(linesAfter(1), 1);
  EXPECT_EQ(linesAfter(3), 0);
  SetVerboseLog(false);
}

}  // namespace
}  // namespace engine
