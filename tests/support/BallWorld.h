#pragma once
// An engine set up like the app's for tests of the ball: the fixture content before the built content,
// the layer table, physics, a hand-set accelerometer and an in-memory games service (signed in).
#include <filesystem>
#include <memory>
#include <string>

#include "HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/input/FixedAccelerometer.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Engine.h"
#include "engine/services/LocalGamesService.h"
#include "engine/services/ServicePump.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/player/Player.h"
#include "game/services/GamesServiceController.h"

namespace testing_support {

struct BallWorld {
  static constexpr float FRAME = 1.0f / 60.0f;

  BallWorld() : games({}, game::GamesServiceController::LocalServiceConfig()) {
    game::GameData::ResetAllForTests();
    engine.SetAssets(std::make_unique<engine::Assets>(
        engine, std::vector<std::filesystem::path>{FixturePath("content"), std::string(TILTSCAPE_BUILD_DIR) + "/content"}));
    engine.assets().LoadLayers();
    engine.Provide<engine::Accelerometer>(&tilt);
    engine.Provide<engine::GamesService>(&games);
    engine.AddSystem(std::make_unique<engine::ServicePump>());
    engine.AddSystem(std::make_unique<engine::PhysicsSystem>(engine));
    games.Activate();
    games.SignIn({});
  }

  // Runs whole frames for about this much game time.
  void Run(double seconds) {
    const double end = engine.time().time + seconds;
    while (engine.time().time + 1e-9 < end) engine.RunFrame(FRAME);
  }

  game::Player& player() const { return *engine.Find(game::Player::NAME)->GetComponent<game::Player>(); }
  engine::Rigidbody& rb() const { return *player().rb(); }
  game::Controls& controls() const { return *player().controls(); }
  void Raise(game::EventSignal<void()>& event) { game::EventManager::Instance().Dispatch(event); }

  engine::FixedAccelerometer tilt;
  engine::LocalGamesService games;
  engine::Engine engine;
};

// A reading tilted by `g` of sideways (x) and forward (y) acceleration from lying flat.
inline engine::Vec3 Tilted(float x, float y) {
  return engine::Vec3(x, y, -std::sqrt(std::max(0.0f, 1.0f - x * x - y * y)));
}

}  // namespace testing_support
