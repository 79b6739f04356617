// One frame of 0.02 s (one physics step) of the game's ball rolling under a turning tilt over a level of
// 200 box colliders (a 12 x 12 tile floor and 56 wall segments), through the engine: the controls' force,
// transform reads, the world step, the write-back and the contact notifications.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "BuiltContent.h"
#include "engine/assets/Assets.h"
#include "engine/input/FixedAccelerometer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"
#include "game/player/Player.h"

namespace {

constexpr int kTiles = 12;
constexpr float kTile = 2.0f;

void AddBox(engine::Engine& engine, const engine::Vec3& position, const engine::Vec3& size) {
  engine::SceneObject& box = engine.CreateObject("Box");
  box.transform().SetPosition(position);
  box.AddComponent<engine::BoxCollider>().SetSize(size);
}

void BM_BallRollingOn200BoxLevel(benchmark::State& state) {
  const auto content = bench::BuiltContent();
  game::GameData::ResetAllForTests();
  engine::FixedAccelerometer tilt;
  engine::Engine engine;
  engine.SetAssets(std::make_unique<engine::Assets>(engine, std::vector<std::filesystem::path>{content}));
  engine.assets().LoadLayers();
  engine.Provide<engine::Accelerometer>(&tilt);
  engine.AddSystem(std::make_unique<engine::PhysicsSystem>(engine));
  engine.StartEmptyScene("Bench");

  const float half = kTiles * kTile * 0.5f;
  for (int x = 0; x < kTiles; ++x)
    for (int z = 0; z < kTiles; ++z)
      AddBox(engine, {-half + kTile * (x + 0.5f), -0.5f, -half + kTile * (z + 0.5f)}, {kTile, 1.0f, kTile});
  for (int side = 0; side < 4; ++side) {
    for (int i = 0; i < kTiles + 2; ++i) {
      const float along = -half - kTile * 0.5f + kTile * float(i);
      const float across = (side % 2 == 0 ? -1.0f : 1.0f) * (half + 0.5f);
      if (side < 2) AddBox(engine, {along, 1.0f, across}, {kTile, 2.0f, 1.0f});
      else AddBox(engine, {across, 1.0f, along}, {1.0f, 2.0f, kTile});
    }
  }
  engine.CreateObject("DeathPlane").transform().SetPosition({0, -20, 0});
  engine::SceneObject* ball = engine.Instantiate("Objects/Player");
  if (!ball) {
    state.SkipWithError("no ball template in the build's content folder");
    return;
  }
  ball->GetComponent<game::Player>()->Reset({0, 0.75f, 0});
  game::EventManager::Instance().Dispatch(game::EventManager::Instance().OnLevelNameHiding);

  int step = 0;
  for (auto _ : state) {
    // A slowly turning 0.15 g tilt keeps the ball rolling across tiles and into the walls.
    const float angle = 0.01f * float(step++);
    tilt.Set({0.15f * std::cos(angle), 0.15f * std::sin(angle), -0.989f});
    engine.RunFrame(0.02f);
  }
  benchmark::DoNotOptimize(ball->transform().position());
}
BENCHMARK(BM_BallRollingOn200BoxLevel);

}  // namespace
