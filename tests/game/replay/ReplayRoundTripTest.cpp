// A run as a window plays it: frame times that vary from frame to frame, a tilt that changes, keys in the input
// state, taps on the pause menu's buttons and Escape closing it (the game's own press of Resume, which the replay
// makes again from the key, not from the recording). Its recorded attempt, played back in a fresh engine whose
// stored keys differ, ends exactly where the original did.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "../../support/HeadlessRun.h"
#include "engine/input/FixedAccelerometer.h"
#include "engine/input/InputState.h"
#include "engine/platform/Engine.h"
#include "engine/ui/TapScript.h"
#include "game/core/GameData.h"
#include "game/core/RunAssembly.h"
#include "game/replay/AttemptState.h"
#include "game/replay/InputTrack.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRecorder.h"
#include "game/services/GamesServiceController.h"
#include "game/services/LocalPlatformServices.h"
#include "game/ui/PauseMenu.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(TILTSCAPE_BUILD_DIR) / "content";
constexpr float kFrameTimes[] = {0.0166f, 0.0213f, 0.0121f, 0.0342f, 0.0170f, 0.0087f, 0.0251f};

bool PauseMenuVisible(engine::Engine& engine) {
  const engine::SceneObject* o = engine.Find(game::PauseMenu::NAME);
  const game::PauseMenu* menu = o ? o->GetComponent<game::PauseMenu>() : nullptr;
  return menu && menu->visible();
}

TEST(ReplayRoundTrip, VaryingFrameTimesATiltKeysAndPauseTapsPlayBackExactly) {
  game::Replay attempt;
  bool paused = false, pausedByKey = false, resumedByKey = false;
  {
    game::GameData::ResetAllForTests();
    game::LocalPlatformServices services(testing_support::MakeTempDir(), "");
    game::RunParts parts;
    engine::Engine engine;
    engine::FixedAccelerometer tilt;
    engine::InputState input;
    ASSERT_TRUE(game::AssembleEngine(engine, parts, {services, {kContent}, true, &tilt}));
    engine.Provide<engine::InputState>(&input);
    engine.AddSystem(std::make_unique<engine::ui::TapScript>(
        std::vector<engine::ui::ScriptedTap>{{3.0, "BtnPause"}, {4.5, "PauseMenu/BtnResume"}, {8.5, "BtnPause"}}));
    game::GamesServiceController::Activate();
    game::GamesServiceController::Authenticate({});
    ASSERT_TRUE(engine.LoadSceneNow("Workout"));
    for (int i = 0; engine.time().unscaledTime < 10.0; ++i) {
      input.BeginFrame();
      const float t = static_cast<float>(engine.time().unscaledTime);
      tilt.Set(glm::normalize(engine::Vec3(0.3f * std::sin(t), 0.4f * std::cos(0.7f * t), -1.0f)));
      input.SetKey(engine::Key::Up, i % 90 < 40);
      input.SetKeyCode(engine::keys::Up, i % 90 < 40);
      // Escape opens the pause menu a little after 7 s and closes it half a second later.
      const bool wasPaused = PauseMenuVisible(engine);
      const double now = engine.time().unscaledTime;
      const bool escape = (!pausedByKey && !wasPaused && now > 7.0) || (pausedByKey && wasPaused && now > 7.5);
      input.SetKey(engine::Key::Escape, escape);
      input.SetKeyCode(engine::keys::Escape, escape);
      engine.RunFrame(kFrameTimes[i % 7]);
      paused |= PauseMenuVisible(engine);
      pausedByKey |= escape && !wasPaused && PauseMenuVisible(engine);
      resumedByKey |= escape && wasPaused && !PauseMenuVisible(engine);
    }
    auto* recorder = engine.system<game::ReplayRecorder>();
    ASSERT_NE(recorder, nullptr);
    recorder->EndRun();
    attempt = recorder->attempt();
  }
  ASSERT_TRUE(paused) << "the taps opened the pause menu";
  ASSERT_TRUE(pausedByKey && resumedByKey) << "Escape opened it and closed it";
  EXPECT_EQ(attempt.result.end, game::AttemptResult::End::RunEnded);
  EXPECT_GT(attempt.frameTimes.size(), 100u) << "the frame times are kept one by one";
  EXPECT_TRUE(attempt.start.hadInput);
  // The taps that reached the interface from outside: the script's two at 3 s and 8.5 s (Resume at 4.5 s found
  // its menu closed). Escape's presses are the game's own answer to a key the recording keeps: not taps.
  int taps = 0;
  game::InputTrackReader track(attempt.input);
  for (std::uint32_t f = 0; f <= attempt.frames; ++f)
    track.Apply(f, nullptr, {720.0f, 1280.0f}, [&](const engine::Vec2&) { ++taps; });
  EXPECT_EQ(taps, 2);

  game::GameData::ResetAllForTests();
  // The player who watches it has moved the keys: the attempt still plays with the keys it was recorded with.
  game::LocalPlatformServices services(
      testing_support::MakeDataDir({{"tiltscape_key_tilt_up", engine::keys::Down},
                                    {"tiltscape_key_tilt_down", engine::keys::Up},
                                    {"tiltscape_key_pause", 19 /* P */}}),
      "");
  game::RunParts parts;
  engine::Engine engine;
  auto& player = engine.AddSystem(std::make_unique<game::ReplayPlayer>(engine, attempt, "the attempt"));
  ASSERT_TRUE(game::AssembleEngine(engine, parts, {services, {kContent}, true, &player, {}, {}, false}));
  EXPECT_EQ(engine.system<game::ReplayRecorder>(), nullptr) << "a replay records nothing";
  game::GamesServiceController::Activate();
  game::GamesServiceController::Authenticate({});
  ASSERT_TRUE(engine.LoadSceneNow(attempt.start.level));
  bool replayPaused = false;
  while (const std::optional<float> dt = player.NextFrameTime()) {
    engine.RunFrame(*dt);
    replayPaused |= PauseMenuVisible(engine);
  }
  EXPECT_TRUE(replayPaused);
  EXPECT_TRUE(player.Check());
  EXPECT_EQ(game::CaptureResult(engine, attempt.result.end, attempt.result.exitReached), attempt.result);
  game::GameData::ResetAllForTests();
}

}  // namespace
