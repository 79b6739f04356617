// The collectibles and the exit in a physics world: a rolling ball takes what it touches and ends the
// level at the exit; resting on the floor or being touched by other bodies never counts for the exit.
#include <gtest/gtest.h>

#include "PiecesFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace game;
using namespace pieces_test;

namespace {

// Adds a physics world and a floor to the fixture. The floor is 1 thick and centred at y -0.5, so
// its top is at y 0 and a ball of radius 0.75 rests with its centre at y 0.75.
class PieceTriggers : public PiecesFixture {
 protected:
  // The base SetUp comes first, because it loads the layers and starts the scene that the floor is
  // created in.
  void SetUp() override {
    PiecesFixture::SetUp();
    engine::PhysicsSystem::For(engine);
    engine::SceneObject& floor = engine.CreateObject("Floor");
    floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<engine::BoxCollider>().SetSize({40.0f, 1.0f, 40.0f});
  }
  // The layer is looked up by name and dereferenced, so it must be defined already; "Player" is
  // defined in the fixture's SetUp. The ball gets its starting velocity once and is then left to
  // the physics.
  engine::SceneObject& Roll(const char* name, const char* layer, const engine::Vec3& from, const engine::Vec3& velocity) {
    engine::SceneObject& ball = engine.CreateObject(name);
    ball.SetLayer(*engine.layers().Find(layer));
    ball.transform().SetPosition(from);
    auto& rb = ball.AddComponent<engine::Rigidbody>();
    ball.AddComponent<engine::SphereCollider>().SetRadius(0.75f);
    rb.SetVelocity(velocity);
    return ball;
  }
};

TEST_F(PieceTriggers, RollingBallTakesTheCollectiblesOnItsWayAndEndsAtTheExit) {
  Spawn("Objects/DiamondBlue", {0.0f, 0.75f, 0.0f});
  Spawn("Objects/TimeUp", {2.0f, 0.75f, 0.0f});
  Spawn("Objects/Life", {2.0f, 0.75f, 4.0f});  // off the ball's line
  Spawn("Objects/ExitVertical", {5.0f, 0.0f, 0.0f});
  Run(0.5f);
  EXPECT_TRUE(bus.collectedNames.empty()) << "resting on the floor takes nothing";
  ASSERT_EQ(bus.exits, 0);

  // At 6 units a second from x -3 the ball passes the diamond at x 0 after about 0.5 s, the time
  // bonus at x 2 after 0.8 s and the exit at x 5 after 1.3 s, if friction is ignored.
  Roll("Player", "Player", {-3.0f, 0.75f, 0.0f}, {6.0f, 0.0f, 0.0f});
  Run(2.0f);
  EXPECT_EQ(bus.collectedNames, (std::vector<std::string>{"DiamondBlue", "TimeUp"}));
  EXPECT_EQ(engine.Find("DiamondBlue"), nullptr);
  EXPECT_NE(engine.Find("Life"), nullptr);
  // Two pieces were taken, yet the achievement advances by one step, so not every collectible
  // counts towards it.
  EXPECT_EQ(InvestorSteps(), 1);
  EXPECT_GE(bus.exits, 1) << "the ball reached the exit";
}

TEST_F(PieceTriggers, OtherBodiesDoNotEndTheLevel) {
  Spawn("Objects/ExitHorizontal", {3.0f, 1.0f, 0.0f});
  // The crate needs about 0.7 s to reach the exit at x 3, so 1.5 s gives it time to touch the
  // gate.
  Roll("Crate", "Default", {-1.0f, 0.75f, 0.0f}, {6.0f, 0.0f, 0.0f});
  Run(1.5f);
  EXPECT_EQ(bus.exits, 0);
  EXPECT_TRUE(Sounds().empty());

  // Created to the side, then moved to x 2.5 before any frame runs, so the first physics step
  // already finds it inside the gate. Exactly one exit must follow, although the ball stays in the
  // volume for several frames.
  Roll("Player", "Player", {-1.0f, 0.75f, 2.0f}, {0.0f, 0.0f, 0.0f}).transform().SetPosition({2.5f, 0.75f, 0.0f});
  Run(0.1f);
  EXPECT_EQ(bus.exits, 1) << "the ball inside the gate's volume";
}

}  // namespace

namespace {

// Counts zoom events for as long as it lives. Its handlers are registered under its own address on
// the shared bus, so it must remove them before it goes away, and it must not be moved meanwhile.
struct ZoomWatch {
  std::vector<float> entered;
  int exited = 0;
  ZoomWatch() {
    EventManager::Instance().OnZoomAreaEnter.Add(this, &ZoomWatch::OnZoomAreaEnter);
    EventManager::Instance().OnZoomAreaExit.Add(this, &ZoomWatch::OnZoomAreaExit);
  }
  ~ZoomWatch() {
    EventManager::Instance().OnZoomAreaEnter.RemoveAll(this);
    EventManager::Instance().OnZoomAreaExit.RemoveAll(this);
  }
  void OnZoomAreaEnter(float zoomValue) { entered.push_back(zoomValue); }
  void OnZoomAreaExit() { ++exited; }
};

TEST_F(PieceTriggers, ZoomAreaTemplateZoomsWhileTheBallIsInside) {
  ZoomWatch zoom;
  Spawn("Objects/ZoomArea", {0.0f, 0.0f, 0.0f});
  Roll("Player", "Player", {-6.0f, 0.75f, 0.0f}, {6.0f, 0.0f, 0.0f});
  Run(3.0f);
  // Comparing the whole list checks the count as well as the value: one entry, with zoom 5, even
  // though the ball spends many frames inside.
  EXPECT_EQ(zoom.entered, std::vector<float>{5.0f});
  EXPECT_EQ(zoom.exited, 1) << "rolled through and out";
}

}  // namespace
