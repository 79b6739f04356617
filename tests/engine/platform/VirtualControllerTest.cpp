// A controller plugged in through SDL's virtual joystick drives the whole game as a player's would: the game is
// assembled as the executable assembles it, with the desktop driver on SDL_VIDEODRIVER (offscreen unless told
// otherwise: under a virtual X display, SDL_VIDEODRIVER=x11 shows the run in a real window). The pad and A work
// the start screen, the stick rolls the ball, unplugging the steering controller pauses the level, the other
// one keeps working, and one plugged in during play steers at once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "../../support/HeadlessRun.h"
#include "engine/core/Log.h"
#include "engine/input/FixedAccelerometer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/DesktopDriver.h"
#include "engine/platform/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameData.h"
#include "game/core/RunAssembly.h"
#include "game/player/Player.h"
#include "game/screens/StartScreen.h"
#include "game/services/LocalPlatformServices.h"
#include "game/ui/PauseMenu.h"

namespace {

using game::GameData;

constexpr float FRAME = 1.0f / 60.0f;

// A virtual game controller: SDL's standard buttons and axes, in SDL's order.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Tiltscape test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return;
    _joystick = SDL_JoystickOpen(index);
    if (_joystick) _id = SDL_JoystickInstanceID(_joystick);
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool plugged() const { return _joystick != nullptr; }
  void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(_joystick, b, down ? 1 : 0); }
  void Axis(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(_joystick, a, value); }
  void Unplug() {
    if (!_joystick) return;
    SDL_JoystickClose(_joystick);
    _joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == _id) SDL_JoystickDetachVirtual(i);
  }

 private:
  SDL_Joystick* _joystick = nullptr;
  SDL_JoystickID _id = -1;
};

struct VirtualControllerTest : ::testing::Test {
  std::string dataDir = testing_support::MakeTempDir();
  game::LocalPlatformServices services{dataDir, ""};
  engine::FixedAccelerometer flat;
  game::RunParts parts;
  engine::Engine engine;
  std::unique_ptr<engine::DesktopDriver> display;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // SDL drops controller events while no window of the process has the keyboard focus, and an offscreen
    // window never has it.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 0);
    engine::SetVerboseLog(false);
    GameData::ResetAllForTests();
  }
  void TearDown() override {
    display.reset();
    GameData::ResetAllForTests();
  }

  // The game as the executable puts it together, in a phone-shaped window.
  bool Assemble(engine::DesktopOptions options, std::string* error) {
    options.display.offscreen = std::string(SDL_getenv("SDL_VIDEODRIVER")) == "offscreen";
    options.display.width = 360;
    options.display.height = 640;
    options.display.antialiasing = engine::Antialiasing::Off;
    options.controllerMappings = dataDir + "/gamecontrollerdb.txt";
    const game::RunSetup setup{services, {std::string(TILTSCAPE_BUILD_DIR) + "/content"}, true, &flat, [&] {
                                 display = std::make_unique<engine::DesktopDriver>(engine);
                                 return display->Open(options, error);
                               }};
    return game::AssembleEngine(engine, parts, setup);
  }
  void Frames(double seconds) {
    for (double t = 0.0; t < seconds; t += FRAME) display->Frame(FRAME);
  }
  void Press(VirtualPad& pad, SDL_GameControllerButton b) {
    pad.Button(b, true);
    Frames(2 * FRAME);
    pad.Button(b, false);
    Frames(2 * FRAME);
  }
  game::PauseMenu* pauseMenu() {
    engine::SceneObject* o = engine.Find(game::PauseMenu::NAME);
    return o ? o->GetComponent<game::PauseMenu>() : nullptr;
  }
  bool paused() { return pauseMenu() && pauseMenu()->visible(); }
  engine::Vec3 ballVelocity() {
    return engine.Find(game::Player::NAME)->GetComponent<engine::Rigidbody>()->velocity();
  }
};

TEST_F(VirtualControllerTest, PadMenusStickRollsUnpluggingPausesAndAPadPluggedInPlaySteersAtOnce) {
  services.settings.Set(GameData::PREFS_LAST_LEVEL_IND_ID, 3);
  services.settings.Set(GameData::PREFS_LIVES_ID, 5);
  services.settings.Set(GameData::PREFS_SCORE_ID, 100);
  std::string error;
  if (!Assemble({}, &error)) GTEST_SKIP() << "no display: " << error;
  ASSERT_TRUE(engine.LoadSceneNow(game::StartScreen::SCENE));
  Frames(FRAME);  // the first frame shown opens the controllers
  VirtualPad first, second;
  if (!first.plugged() || !second.plugged()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();

  Frames(9.0);  // the title's intro
  Press(first, SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // shows the focus on the first button
  const engine::ui::Button* focused = engine.system<engine::ui::UiSystem>()->focused();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->object().name(), "BtnContinue");
  Press(first, SDL_CONTROLLER_BUTTON_A);
  Frames(2.0);
  ASSERT_NE(engine.activeSceneName(), game::StartScreen::SCENE) << "A pressed Continue";
  EXPECT_EQ(static_cast<int>(GameData::lastLevelInd), 3);

  Frames(3.5);  // the level name; the ball is released
  ASSERT_FALSE(paused());
  first.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed away: up the level's first lane
  Frames(0.6);
  EXPECT_GT(ballVelocity().z, 1.0f) << "the first pad's stick rolls the ball";
  first.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  Frames(0.2);
  // The stick the tilt reads, after the pad holds it there for a few frames.
  const auto steers = [&](VirtualPad& pad, Sint16 x) {
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, x);
    Frames(0.1);
    const float read = display->input().leftStick().x;
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    Frames(0.1);
    return read == static_cast<float>(x) / 32767.0f;
  };
  EXPECT_FALSE(steers(second, -8000)) << "a nudge of the other stick does not take the steering";
  EXPECT_TRUE(steers(first, -8000));

  first.Unplug();
  Frames(0.5);
  EXPECT_TRUE(paused()) << "the steering pad went";
  Frames(1.0);
  Press(second, SDL_CONTROLLER_BUTTON_START);
  Frames(2.0);
  EXPECT_FALSE(paused()) << "the other pad's Start resumes";
  EXPECT_TRUE(steers(second, -8000)) << "the other pad steers now";

  VirtualPad third;
  ASSERT_TRUE(third.plugged());
  Frames(0.1);
  EXPECT_TRUE(steers(third, 32767)) << "a pad plugged in during play takes the steering at once";
  EXPECT_TRUE(steers(third, -8000));
  second.Unplug();
  Frames(0.3);
  EXPECT_FALSE(paused()) << "a pad that does not steer goes quietly";
  Press(third, SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(paused()) << "the new pad's Start pauses";
}

TEST_F(VirtualControllerTest, AMalformedControllerDatabaseIsAnErrorNamingTheFileAndLine) {
  {
    std::ofstream db(dataDir + "/gamecontrollerdb.txt");
    db << "# my pads\n"
       << "03000000de280000ff11000001000000,Steam Pad,a:b0,b:b1,platform:Linux,\n"
       << "03000000de280000ff11000001000000,Broken Pad,a:b0,leftx:q9,platform:Linux,\n";
  }
  engine::ClearLoggedErrors();
  std::string error;
  if (!Assemble({}, &error)) GTEST_SKIP() << "no display: " << error;
  ASSERT_TRUE(engine.StartEmptyScene("Empty"));
  Frames(FRAME);
  ASSERT_EQ(engine::LoggedErrors().size(), 1u);
  const std::string& logged = engine::LoggedErrors()[0];
  EXPECT_NE(logged.find(dataDir + "/gamecontrollerdb.txt:3"), std::string::npos) << logged;
  EXPECT_NE(logged.find("'q9' is not a binding of 'leftx'"), std::string::npos) << logged;
  engine::ClearLoggedErrors();
}

}  // namespace
