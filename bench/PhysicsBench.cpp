// One 0.02 s physics step of the ball rolling under a tilt force over a level of 200 static boxes:
// a 12 x 12 tile floor and 56 wall segments around it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::BodyDesc;
using engine::BodyId;
using engine::BodyType;
using engine::ColliderShape;
using engine::PhysicsWorld;
using engine::Vec3;

constexpr int kTiles = 12;
constexpr float kTile = 2.0f;

BodyId BuildLevel(PhysicsWorld& world) {
  const float half = kTiles * kTile * 0.5f;
  int boxes = 0;
  for (int x = 0; x < kTiles; ++x) {
    for (int z = 0; z < kTiles; ++z) {
      BodyDesc tile;
      tile.shapes = {ColliderShape::Box(Vec3(kTile * 0.5f, 0.5f, kTile * 0.5f))};
      tile.pose.position = Vec3(-half + kTile * (x + 0.5f), -0.5f, -half + kTile * (z + 0.5f));
      tile.layer = 1;
      world.CreateBody(tile);
      ++boxes;
    }
  }
  // 14 segments per side, each one tile long, standing on the floor's rim.
  for (int side = 0; side < 4; ++side) {
    for (int i = 0; i < kTiles + 2; ++i) {
      const float along = -half - kTile * 0.5f + kTile * float(i);
      const float across = (side % 2 == 0 ? -1.0f : 1.0f) * (half + 0.5f);
      BodyDesc wall;
      wall.shapes = {ColliderShape::Box(side < 2 ? Vec3(kTile * 0.5f, 1.0f, 0.5f) : Vec3(0.5f, 1.0f, kTile * 0.5f))};
      wall.pose.position = side < 2 ? Vec3(along, 0.0f, across) : Vec3(across, 0.0f, along);
      wall.layer = 2;
      world.CreateBody(wall);
      ++boxes;
    }
  }
  benchmark::DoNotOptimize(boxes);

  BodyDesc ball;
  ball.type = BodyType::Dynamic;
  ball.shapes = {ColliderShape::Sphere(0.5f)};
  ball.pose.position = Vec3(0.0f, 0.5f, 0.0f);
  ball.mass = 10.0f;
  ball.drag = 0.5f;
  ball.angularDrag = 0.5f;
  ball.maxAngularVelocity = 7.0f;
  ball.layer = 0;
  return world.CreateBody(ball);
}

void BM_PhysicsStepRollingBall(benchmark::State& state) {
  PhysicsWorld world;
  const BodyId ball = BuildLevel(world);
  int step = 0;
  for (auto _ : state) {
    // A slowly turning tilt keeps the ball rolling across tiles and into the walls.
    const float angle = 0.01f * float(step++);
    world.AddForce(ball, Vec3(120.0f * std::cos(angle), 0.0f, 120.0f * std::sin(angle)));
    world.Step(0.02f);
    benchmark::DoNotOptimize(world.Events().data());
  }
  state.counters["events/step"] =
      benchmark::Counter(double(world.Events().size()), benchmark::Counter::kDefaults);
}
BENCHMARK(BM_PhysicsStepRollingBall);

}  // namespace
