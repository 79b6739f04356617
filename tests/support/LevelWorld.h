#pragma once
// An engine set up like the app's for tests of whole levels: the level fixtures before the built content, the
// layer table, physics, silent audio, the interface system with a scripted keyboard, stored settings in a fresh
// folder, an in-memory games service (signed in) and the local ad service. Levels are loaded by scene name; the level index is set
// by hand (not in direct-start mode) or comes from the scene's name (direct-start mode).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/input/FixedAccelerometer.h"
#include "engine/input/InputState.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/LocalGamesService.h"
#include "engine/services/ServicePump.h"
#include "engine/storage/Settings.h"
#include "engine/ui/UiSystem.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/player/Player.h"
#include "game/services/GamesServiceController.h"
#include "game/services/VideoAdsController.h"
#include "game/ui/InGameUI.h"

namespace testing_support {

struct LevelWorld {
  static constexpr float FRAME = 1.0f / 60.0f;

  // `withFixtures`: the level fixtures are searched before the built content (false: the game's own levels).
  explicit LevelWorld(bool withFixtures = true)
      : dataDir(MakeTempDir()),
        settings(dataDir),
        games(dataDir, game::GamesServiceController::LocalServiceConfig()),
        ads(game::VideoAdsController::LocalServiceConfig()) {
    game::GameData::ResetAllForTests();
    std::vector<std::filesystem::path> roots{std::string(TILTSCAPE_BUILD_DIR) + "/content"};
    if (withFixtures) roots.insert(roots.begin(), FixturePath("levels"));
    engine.SetAssets(std::make_unique<engine::Assets>(engine, roots));
    engine.assets().LoadLayers();
    engine.Provide<engine::Settings>(&settings);
    engine.Provide<engine::Accelerometer>(&tilt);
    engine.Provide<engine::GamesService>(&games);
    engine.Provide<engine::AdService>(&ads);
    engine.Provide<engine::LocalAdService>(&ads);
    engine.Provide<engine::InputState>(&input);
    engine.Provide<engine::Screen>(&screen);
    engine.AddSystem(std::make_unique<engine::ServicePump>());
    engine.AddSystem(std::make_unique<engine::PhysicsSystem>(engine));
    engine::AudioSubsystem::Install(engine, {true, roots});
    engine::ui::UiSystem::Install(engine);
    games.Activate();
    games.SignIn({});
  }
  ~LevelWorld() { game::GameData::ResetAllForTests(); }

  // Loads a level as the game does after the start screen: at this level index, with these lives and score.
  bool StartLevel(const std::string& scene, int index, int lives = 5, int score = 0) {
    game::GameData::DEBUGGING_LEVEL = false;
    game::GameData::lastLevelInd = index;
    game::GameData::lives = lives;
    game::GameData::score = score;
    return engine.LoadSceneNow(scene);
  }

  void Frame() {
    engine.RunFrame(FRAME);
    input.BeginFrame();  // the keys pressed for this frame are gone by the next
  }
  // Runs whole frames for about this much game time.
  void Run(double seconds) {
    const double end = engine.time().time + seconds;
    while (engine.time().time + 1e-9 < end) Frame();
  }
  // Holds the key down for one frame, then lets it go.
  void Press(engine::Key key) {
    input.SetKey(key, true);
    Frame();
    input.SetKey(key, false);
  }
  // Runs frame by frame until game time `t`, calling `check` after every frame; stops at the first test failure.
  void RunChecking(double t, const std::function<void()>& check) {
    while (now() + 1e-9 < t && !::testing::Test::HasFailure()) {
      Frame();
      check();
    }
  }
  // Runs until the game time reaches `t` (seconds since the engine started).
  void RunUntil(double t) { Run(t - engine.time().time); }
  double now() const { return engine.time().time; }

  void Raise(game::EventSignal<void()>& event) { game::EventManager::Instance().Dispatch(event); }
  void Collect(const std::string& collectible) {
    game::EventManager::Instance().Dispatch(game::EventManager::Instance().OnCollectibleCollision,
                                            *engine.Find(collectible));
  }

  game::InGameUI& hud() const { return *engine.Find(game::InGameUI::NAME)->GetComponent<game::InGameUI>(); }
  game::Player& player() const { return *engine.Find(game::Player::NAME)->GetComponent<game::Player>(); }

  std::string dataDir;
  engine::Settings settings;
  engine::LocalGamesService games;
  engine::LocalAdService ads;
  engine::FixedAccelerometer tilt;
  engine::InputState input;
  engine::Screen screen;
  engine::Engine engine;
};

}  // namespace testing_support
