// Rigid bodies and colliders of scene objects stepped through the engine.
#include "engine/physics/PhysicsSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Engine.h"

namespace engine {
namespace {

constexpr float kFrame = 0.02f;  // one physics step per frame

// Writes down every notification its object gets: "enter Floor", "stay Floor", "trigger-enter Zone"...
class Recorder : public Component {
 public:
  void OnCollisionEnter(const Collision& c) override { Note("enter", c); }
  void OnCollisionStay(const Collision& c) override { Note("stay", c); }
  void OnCollisionExit(const Collision& c) override { Note("exit", c); }
  void OnTriggerEnter(SceneObject& other) override { seen.push_back("trigger-enter " + other.name()); }
  void OnTriggerExit(SceneObject& other) override { seen.push_back("trigger-exit " + other.name()); }
  // Keeps the normal of the latest collision only. Trigger notifications carry no normal and go
  // straight into the list, so they leave lastNormal as it was.
  void Note(const char* what, const Collision& c) {
    seen.push_back(std::string(what) + " " + c.other.name());
    lastNormal = c.normal;
  }
  // Compares whole lines, so "enter Zone" does not match "trigger-enter Zone".
  bool Saw(const std::string& line) const { return std::find(seen.begin(), seen.end(), line) != seen.end(); }
  // Oldest first, which lets tests read the first and the latest notification from its ends.
  std::vector<std::string> seen;
  Vec3 lastNormal{0.0f};
};

class PhysicsSystemTest : public testing::Test {
 protected:
  // The system is added before the scene starts, and objects are made only afterwards by the
  // tests.
  void SetUp() override {
    engine.AddSystem(std::make_unique<PhysicsSystem>(engine));
    engine.StartEmptyScene("Physics");
  }

  // Makes a piece with a collider but no rigid body. The size is the full edge length, not half of
  // it: a floor at y -0.5 with height 1 has its top at y 0.
  SceneObject& Box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
    SceneObject& o = engine.CreateObject(name);
    o.transform().SetPosition(position);
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return o;
  }

  // The collider keeps its default radius of 0.5, so a ball resting on a floor whose top is at y 0
  // has its centre at 0.5.
  SceneObject& Ball(const std::string& name, Vec3 position) {
    SceneObject& o = engine.CreateObject(name);
    o.transform().SetPosition(position);
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.SetMass(10.0f);
    o.AddComponent<SphereCollider>();
    return o;
  }

  // Rounds the frame count because 0.02 has no exact float value and cutting off could lose a
  // frame: 0.5 s gives 25 frames, and Run(kFrame) gives exactly one.
  void Run(float seconds) {
    for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) engine.RunFrame(kFrame);
  }

  Engine engine;
};

TEST_F(PhysicsSystemTest, BothObjectsHearOfEachContactWithTheOtherOne) {
  SceneObject& floor = Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  // Spans x from 2.5 to 3.5, beside the place where the ball lands and across the way it is sent
  // later.
  SceneObject& zone = Box("Zone", Vec3(3, 0.5f, 0), Vec3(1, 1, 1), true);
  SceneObject& ball = Ball("Ball", Vec3(0, 1.0f, 0));
  Recorder& onFloor = floor.AddComponent<Recorder>();
  Recorder& onZone = zone.AddComponent<Recorder>();
  Recorder& onBall = ball.AddComponent<Recorder>();

  Run(0.5f);
  ASSERT_FALSE(onBall.seen.empty());
  EXPECT_EQ(onBall.seen.front(), "enter Floor");
  EXPECT_EQ(onFloor.seen.front(), "enter Ball");
  EXPECT_EQ(onBall.seen.back(), "stay Floor") << "every step while touching";
  // The normal points toward the object that is notified, so the two sides of one contact hear
  // opposite directions.
  EXPECT_NEAR(onBall.lastNormal.y, 1.0f, 1e-3f) << "pointing from the floor toward the ball";
  EXPECT_NEAR(onFloor.lastNormal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f) << "the pose is written back";

  // At 4 m/s for two seconds the ball goes at most 8 m, enough to pass the zone and still short of
  // the floor's edge at x 10.
  ball.GetComponent<Rigidbody>()->SetVelocity(Vec3(4, 0, 0));
  Run(2.0f);
  EXPECT_TRUE(onBall.Saw("trigger-enter Zone"));
  EXPECT_TRUE(onZone.Saw("trigger-enter Ball"));
  EXPECT_TRUE(onBall.Saw("trigger-exit Zone"));
  EXPECT_TRUE(onZone.Saw("trigger-exit Ball"));

  // Emptied so that the comparison below covers one frame only: the exit must come alone, with no
  // further stay before it.
  onBall.seen.clear();
  onFloor.seen.clear();
  floor.GetComponent<BoxCollider>()->SetEnabled(false);
  Run(kFrame);
  EXPECT_EQ(onBall.seen, std::vector<std::string>{"exit Floor"}) << "a disabled collider ends its contacts";
  EXPECT_EQ(onFloor.seen, std::vector<std::string>{"exit Ball"});
}

TEST_F(PhysicsSystemTest, LayerPairsOfTheLayerTableNeverTouch) {
  const int ghosts = *engine.layers().Define("Ghosts");
  const int floors = *engine.layers().Define("Floors");
  SceneObject& floor = Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  floor.SetLayer(floors);
  SceneObject& ghost = Ball("Ghost", Vec3(0, 1, 0));
  ghost.SetLayer(ghosts);
  engine.layers().SetCollides(ghosts, floors, false);
  // Half a second of falling from y 1 covers about 1.2 m, which takes the centre below 0; a ball
  // held by the floor would stop at 0.5.
  Run(0.5f);
  EXPECT_LT(ghost.transform().position().y, 0.0f) << "fell through";

  engine.layers().SetCollides(ghosts, floors, true);
  // The ball is under the floor by now and has to be lifted back before the renewed pair can hold
  // it.
  ghost.GetComponent<Rigidbody>()->SetPosition(Vec3(0, 1, 0));
  Run(1.0f);
  EXPECT_NEAR(ghost.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsSystemTest, AChildBodyRidesItsMovingAndTurningParent) {
  // A turntable turning a quarter turn per second while rising, with the ball resting off its centre.
  SceneObject& table = engine.CreateObject("Table");
  SceneObject& top = Box("Top", Vec3(0, -0.25f, 0), Vec3(10, 0.5f, 10));
  top.transform().SetParent(&table.transform(), true);
  SceneObject& ball = Ball("Ball", Vec3(3, 0.5f, 0));
  Rigidbody& rb = *ball.GetComponent<Rigidbody>();
  rb.SetDrag(0.5f);
  rb.SetAngularDrag(0.5f);
  // Lets the ball settle before it gets its parent, so the local position noted next is one of
  // rest and later drift comes from the ride alone.
  Run(0.5f);
  ball.transform().SetParent(&table.transform(), true);
  const Vec3 local = ball.transform().localPosition();
  for (int i = 0; i < 100; ++i) {
    // Counts from i + 1 so that the first frame already moves the table. At the last frame t is 2,
    // which makes half a turn and a rise of 1 m.
    const float t = float(i + 1) * kFrame;
    table.transform().SetLocalRotation(glm::angleAxis(t * glm::half_pi<float>(), Vec3(0, 1, 0)));
    table.transform().SetLocalPosition(Vec3(0, 0.5f * t, 0));
    engine.RunFrame(kFrame);
  }
  // In the world the ball swings from x 3 to the far side and climbs a metre; only its position
  // relative to the table should stay put.
  const Vec3 drift = ball.transform().localPosition() - local;
  EXPECT_LT(glm::length(drift), 0.1f) << "drifted " << drift.x << ", " << drift.y << ", " << drift.z;
  // Three metres from the axis, a quarter turn per second is about 4.7 m/s, so a velocity that
  // included the table's motion would be far over the limit.
  EXPECT_LT(glm::length(rb.velocity()), 0.2f) << "velocity is the ball's own, not the table's";

  ball.transform().SetParent(nullptr, true);
  const Vec3 left = ball.transform().position();
  Run(0.5f);
  EXPECT_LT(glm::length(ball.transform().position() - left), 0.2f) << "no longer carried, no kick when let go";
}

TEST_F(PhysicsSystemTest, MovedTransformsMoveBodies) {
  Box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
  SceneObject& ball = Ball("Ball", Vec3(0, 0.5f, 0));
  Rigidbody& rb = *ball.GetComponent<Rigidbody>();
  rb.SetVelocity(Vec3(2, 0, 0));  // before its body exists: handed over when it is made
  Run(0.5f);
  EXPECT_GT(ball.transform().position().x, 0.5f);

  ball.transform().SetPosition(Vec3(-5, 0.5f, 5));  // moved by the game: the body follows
  // One frame is enough for the body to take over the new position. The tolerance of 0.1 leaves
  // room for the 0.04 m the ball rolls in it at 2 m/s.
  Run(kFrame);
  EXPECT_NEAR(ball.transform().position().x, -5.0f, 0.1f);
  EXPECT_GT(rb.velocity().x, 1.0f) << "keeps its velocity";

  // A collider without a rigid body that starts moving pushes what is in its way.
  SceneObject& wall = Box("Wall", Vec3(-10, 1, 5), Vec3(1, 2, 4));
  rb.SetVelocity(Vec3(0.0f));
  Run(0.2f);
  // Fifty moves of 0.1 m bring the wall's front face from x -9.5 to -4.5. A ball of radius 0.5
  // pushed ahead of it then has its centre beyond -4.
  for (int i = 0; i < 50; ++i) {
    wall.transform().SetPosition(wall.transform().position() + Vec3(0.1f, 0, 0));
    engine.RunFrame(kFrame);
  }
  EXPECT_GT(ball.transform().position().x, -4.0f) << "pushed by the wall";

  // A teleport of a kinematic body sweeps nothing on the way.
  SceneObject& box = Ball("Crate", Vec3(10, 0.5f, 5));
  Run(0.2f);
  rb.SetKinematic(true);
  rb.SetPosition(Vec3(20, 0.5f, 5));
  Run(0.2f);
  EXPECT_NEAR(box.transform().position().x, 10.0f, 0.01f);
  // Compared exactly, since neither gravity nor contacts move a kinematic body after it was
  // placed.
  EXPECT_EQ(ball.transform().position(), Vec3(20, 0.5f, 5));
}

TEST_F(PhysicsSystemTest, MeshCollidersCarryAndRaysFindTheirObjects) {
  SceneObject& ground = engine.CreateObject("Ground");
  ground.transform().SetLocalScale(Vec3(10, 1, 10));
  // The triangles are wound so that their normals point up, toward the ball. The corners at 1
  // reach x and z of 10 once the object's scale is applied.
  ground.AddComponent<MeshCollider>().SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
  // At x 5, z 5 the ball is over the mesh only if the scale reaches the collider; an unscaled mesh
  // would end at 1.
  SceneObject& ball = Ball("Ball", Vec3(5, 1, 5));
  Run(1.0f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f) << "scaled by the object: 20 x 20";

  auto& physics = *engine.system<PhysicsSystem>();
  auto hit = physics.Raycast(Vec3(5, 5, 5), Vec3(0, -1, 0), 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &ball);
  // From y 5 down to the top of the resting ball at y 1.
  EXPECT_NEAR(hit->distance, 4.0f, 0.03f);
  hit = physics.Raycast(Vec3(-5, 5, -5), Vec3(0, -1, 0), 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &ground);
  EXPECT_FALSE(physics.Raycast(Vec3(50, 5, 0), Vec3(0, -1, 0), 10.0f));
}

TEST_F(PhysicsSystemTest, PiecesMovedByTheirTransformNeverNotifyEachOther) {
  // A spinning pick-up (moved by its transform, no rigid body) inside a still trigger volume, and a
  // sliding block through it: neither is the ball, so nothing reports; the ball still does.
  SceneObject& area = Box("Area", Vec3(0, 1, 0), Vec3(6, 2, 6), true);
  SceneObject& pickup = Box("Pickup", Vec3(0, 1, 0), Vec3(1, 1, 1), true);
  SceneObject& block = Box("Block", Vec3(-3, 1, 0), Vec3(1, 1, 1));
  Recorder& onPickup = pickup.AddComponent<Recorder>();
  Recorder& onArea = area.AddComponent<Recorder>();
  for (int i = 0; i < 30; ++i) {
    pickup.transform().SetLocalRotation(glm::angleAxis(0.1f * static_cast<float>(i), Vec3(0, 1, 0)));
    block.transform().SetPosition(Vec3(-3.0f + 0.2f * static_cast<float>(i), 1, 0));
    // One frame after each change, so the physics sees all 30 poses rather than the last one.
    Run(kFrame);
  }
  // The message is evaluated only when the check fails, so front is not called on an empty list.
  EXPECT_TRUE(onPickup.seen.empty()) << onPickup.seen.front();
  EXPECT_TRUE(onArea.seen.empty());
  // Shows that the silence above came from who was touching and not from a recorder that hears
  // nothing.
  Ball("Ball", Vec3(0, 1, 0));
  Run(kFrame * 2);
  EXPECT_TRUE(onPickup.Saw("trigger-enter Ball"));
}

// Pieces without rigid bodies are not heard while they sit in a trigger; put under a rigid body, one is.
// An object switched off and on again comes back as it is now: its body follows the changes made while it was
// off, whether the same body is set back or a new one is made.
TEST_F(PhysicsSystemTest, AnObjectSwitchedOnAgainIsWhereAndWhatItIsNow) {
  struct Case {
    const char* name;
    bool byObject;  // switched off by deactivating the object, else by disabling its collider
    void (*whileOff)(Engine&, SceneObject&, BoxCollider&);
    std::optional<float> solidTop;  // where a ray down meets solid bodies, none when it meets none
    // None also marks the piece as destroyed: it is then not switched on again and the case ends
    // after one round.
    std::optional<float> triggerTop;
  };
  // The default box at y 0.5 has its top at 1. With height 3 the top is at 0.5 + 1.5 = 2, and
  // moved to y 2.5 it is at 3. As a trigger it answers only the ray that asks for triggers.
  const Case cases[] = {
      {"unchanged", false, [](Engine&, SceneObject&, BoxCollider&) {}, 1.0f, 1.0f},
      {"unchanged, by its object", true, [](Engine&, SceneObject&, BoxCollider&) {}, 1.0f, 1.0f},
      {"resized", false, [](Engine&, SceneObject&, BoxCollider& box) { box.SetSize(Vec3(1, 3, 1)); }, 2.0f, 2.0f},
      {"moved", true, [](Engine&, SceneObject& o, BoxCollider&) { o.transform().SetPosition(Vec3(0, 2.5f, 0)); },
       3.0f, 3.0f},
      {"made a trigger", false, [](Engine&, SceneObject&, BoxCollider& box) { box.SetTrigger(true); }, std::nullopt,
       1.0f},
      {"destroyed", true, [](Engine& e, SceneObject& o, BoxCollider&) { e.Destroy(o); }, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A separate engine for each case, so that no piece of an earlier case stands in the ray's
    // way.
    Engine local;
    local.AddSystem(std::make_unique<PhysicsSystem>(local));
    local.StartEmptyScene("Physics");
    SceneObject& piece = local.CreateObject("Piece");
    piece.transform().SetPosition(Vec3(0, 0.5f, 0));
    BoxCollider& box = piece.AddComponent<BoxCollider>();
    local.RunFrame(kFrame);
    PhysicsSystem& physics = *local.system<PhysicsSystem>();
    ASSERT_TRUE(physics.Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20.0f).has_value());
    for (int round = 0; round < 2; ++round) {  // the second time, the body set aside is the one last made
      if (c.byObject) piece.SetActive(false);
      else box.SetEnabled(false);
      local.RunFrame(kFrame);
      // Asks for triggers as well, so a piece that merely turned into a trigger would not pass for
      // one that is gone.
      EXPECT_FALSE(physics.Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20.0f, PhysicsWorld::kAllLayers, true));
      if (round == 0) c.whileOff(local, piece, box);
      // A frame runs between the change and the switching on, so the change has to be kept while
      // the piece has no body in the world.
      local.RunFrame(kFrame);
      // After Destroy the references to the piece and its collider must not be used any more.
      if (c.triggerTop) {  // still there
        if (c.byObject) piece.SetActive(true);
        else box.SetEnabled(true);
      }
      local.RunFrame(kFrame);
      for (const bool triggers : {false, true}) {
        const auto hit = physics.Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20.0f, PhysicsWorld::kAllLayers, triggers);
        const std::optional<float> top = triggers ? c.triggerTop : c.solidTop;
        ASSERT_EQ(hit.has_value(), top.has_value()) << (triggers ? "with triggers" : "solid only");
        if (top) {
          EXPECT_NEAR(hit->point.y, *top, 1e-4f);
        }
      }
      if (!c.triggerTop) break;
    }
  }
}

TEST_F(PhysicsSystemTest, APieceTakenUpByARigidBodyHearsTheTriggerItIsIn) {
  SceneObject& area = Box("Area", Vec3(0, 1, 0), Vec3(6, 2, 6), true);
  SceneObject& pickup = Box("Pickup", Vec3(1, 1, 0), Vec3(0.5f, 0.5f, 0.5f), true);
  SceneObject& carrier = Box("Carrier", Vec3(-1, 1, 0), Vec3(0.5f, 0.5f, 0.5f));
  carrier.AddComponent<Rigidbody>().SetKinematic(true);
  Recorder& onPickup = pickup.AddComponent<Recorder>();
  Recorder& onArea = area.AddComponent<Recorder>();
  // The pick-up slides from x 1 to 0.55, inside the area all the time, yet neither of them has a
  // rigid body and nothing is reported.
  for (int i = 0; i < 10; ++i) {
    pickup.transform().SetPosition(Vec3(1.0f - 0.05f * static_cast<float>(i), 1, 0));
    Run(kFrame);
  }
  EXPECT_FALSE(onPickup.Saw("trigger-enter Area"));
  // Under the carrier the pick-up's collider belongs to a rigid body. It enters without having to
  // leave the area first.
  pickup.transform().SetParent(&carrier.transform());
  Run(kFrame * 2);
  EXPECT_TRUE(onPickup.Saw("trigger-enter Area"));
  EXPECT_TRUE(onArea.Saw("trigger-enter Pickup"));
  // The area ends at x 3, so this takes the pick-up clear of it while it still has its parent.
  pickup.transform().SetPosition(Vec3(10, 1, 0));
  Run(kFrame * 2);
  EXPECT_TRUE(onPickup.Saw("trigger-exit Area"));
}

}  // namespace
}  // namespace engine
