#include "engine/physics/LibraryMemory.h"

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float kDt = 0.02f;

TEST(LibraryMemory, ABodyComingBackToTheWorldReusesTheLibrarysBlocks) {
  PhysicsWorld world;
  BodyDesc floor;
  floor.shapes = {ColliderShape::Box(Vec3(20.0f, 0.5f, 20.0f))};
  floor.pose.position = Vec3(0.0f, -0.5f, 0.0f);
  world.CreateBody(floor);
  BodyDesc ball;
  ball.type = BodyType::Dynamic;
  ball.shapes = {ColliderShape::Sphere(0.5f)};
  ball.pose.position = Vec3(0.0f, 0.5f, 0.0f);
  world.CreateBody(ball);
  // A two-box post the ball rests against: its pair with the ball has algorithms and manifolds of its own.
  BodyDesc post;
  post.shapes = {ColliderShape::Box(Vec3(0.5f)), ColliderShape::Box(Vec3(0.2f), Vec3(0.0f, 0.7f, 0.0f))};
  post.pose.position = Vec3(0.9f, 0.5f, 0.0f);
  BodyId id = world.CreateBody(post);

  // Off and on again, with steps between: the first rounds may grow the library's lists, the later ones
  // must take every block from what the earlier ones gave back.
  const auto cycle = [&] {
    SpareBody spare = world.RemoveBodyKeeping(id);
    for (int i = 0; i < 3; ++i) world.Step(kDt);
    id = world.CreateBody(post, std::move(spare));
    for (int i = 0; i < 3; ++i) world.Step(kDt);
  };
  for (int i = 0; i < 3; ++i) cycle();
  const library_memory::Stats before = library_memory::stats();
  for (int i = 0; i < 20; ++i) cycle();
  const library_memory::Stats after = library_memory::stats();
  EXPECT_EQ(after.heapAllocations, before.heapAllocations);
  EXPECT_GE(after.reuses - before.reuses, 40u) << "a proxy and a tree node at least, each time it came back";
}

}  // namespace
}  // namespace engine
