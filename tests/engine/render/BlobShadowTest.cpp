// A blob shadow keeps its last ray for the ground while nothing moves; whatever moves, comes or goes across
// that ray (a lift, a sliding platform, a new piece, a rolling ball) puts the shadow where it falls now.
#include "engine/render/BlobShadow.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/PhysicsGroundProbe.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct BlobShadowTest : ::testing::Test {
  Engine engine;
  std::unique_ptr<PhysicsGroundProbe> ground;
  void SetUp() override {
    auto& physics = engine.AddSystem(std::make_unique<PhysicsSystem>(engine));
    ground = std::make_unique<PhysicsGroundProbe>(physics);
    engine.Provide<GroundProbe>(ground.get());
    engine.StartEmptyScene("Shadows");
  }
  SceneObject& Box(const char* name, const Vec3& at, const Vec3& size) {
    SceneObject& o = engine.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>().SetSize(size);
    return o;
  }
  // The height of the ground the shadow lies on, or nothing when it is not shown.
  std::optional<float> GroundUnder(const BlobShadow& shadow) const {
    if (!shadow.onGround()) return std::nullopt;
    return shadow.groundPoint().y;
  }
};

TEST_F(BlobShadowTest, FollowsTheGroundUnderAStillTargetWhateverMovesThere) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  SceneObject& lift = Box("Lift", {0, 1, 0}, {2, 0.5f, 2});
  SceneObject& gem = engine.CreateObject("Gem");
  gem.transform().SetPosition({0, 5, 0});
  BlobShadow& shadow = engine.CreateObject("Shadow").AddComponent<BlobShadow>();
  shadow.SetTarget(&gem);
  SceneObject* piece = nullptr;
  SceneObject* ball = nullptr;

  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"nothing moves", [] {}},
      {"the lift rises", [&] { lift.transform().SetPosition({0, 2, 0}); }},
      {"the lift slides away", [&] { lift.transform().SetPosition({8, 2, 0}); }},
      {"a piece appears", [&] { piece = &Box("Piece", {0, 3, 0}, {1, 1, 1}); }},
      {"its collider goes off", [&] { piece->GetComponent<BoxCollider>()->SetEnabled(false); }},
      {"a ball is dropped under the gem", [&] {
         ball = &engine.CreateObject("Ball");
         ball->transform().SetPosition({0, 3, 0});
         ball->AddComponent<SphereCollider>();
         ball->AddComponent<Rigidbody>();
       }},
      {"the ball is knocked away", [&] { ball->GetComponent<Rigidbody>()->SetPosition({6, 0.5f, 0}); }},
      {"the floor moves down", [&] { engine.Find("Floor")->transform().SetPosition({0, -2.5f, 0}); }},
  };
  const std::vector<std::optional<float>> expected = {1.25f, 2.25f, 0.0f, 3.5f, 0.0f, 1.0f, 0.0f, -2.0f};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].second();
    for (int f = 0; f < 60; ++f) engine.RunFrame(kFrame);  // a second: the ball has landed
    const std::optional<float> y = GroundUnder(shadow);
    ASSERT_TRUE(y.has_value()) << steps[i].first;
    // The dropped ball lies on the floor by then: the shadow is on its top, not where it was dropped.
    EXPECT_NEAR(*y, *expected[i], 0.02f) << steps[i].first;
  }
}

// The disc lies on the ground in plain view of the camera, yet it never makes its object visible; and since
// only drawing reads where it lies, a run that never draws leaves it unplaced.
TEST(BlobShadow, NeverMakesItsObjectVisibleAndARunThatNeverDrawsLeavesItUnplaced) {
  class Seen : public Component {
   public:
    void OnBecameVisible() override { ++calls; }
    void OnBecameInvisible() override { ++calls; }
    int calls = 0;
  };
  for (const bool neverDraws : {false, true}) {
    SCOPED_TRACE(neverDraws ? "never draws" : "draws");
    Engine engine;
    auto& physics = engine.AddSystem(std::make_unique<PhysicsSystem>(engine));
    engine.AddSystem(std::make_unique<RenderSystem>());
    if (neverDraws) engine.system<RenderSystem>()->SetNeverDraws();
    PhysicsGroundProbe ground(physics);
    engine.Provide<GroundProbe>(&ground);
    engine.StartEmptyScene("Shadows");
    SceneObject& eye = engine.CreateObject("Eye");
    eye.transform().SetPosition({0, 10, 0});
    eye.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)));  // looking down
    eye.AddComponent<Camera>().SetOrthographicSize(5.0f);
    SceneObject& floor = engine.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    SceneObject& gem = engine.CreateObject("Gem");
    gem.transform().SetPosition({0, 0.5f, 0});
    SceneObject& shadowObject = engine.CreateObject("Shadow");
    BlobShadow& shadow = shadowObject.AddComponent<BlobShadow>();
    shadow.SetTarget(&gem);
    const Seen& seen = shadowObject.AddComponent<Seen>();
    for (int f = 0; f < 10; ++f) engine.RunFrame(kFrame);
    EXPECT_EQ(shadow.onGround(), !neverDraws);
    EXPECT_EQ(seen.calls, 0);
  }
}

}  // namespace
}  // namespace engine
