/*
 * Drives the physics world directly, without scene objects: bodies are made from a BodyDesc, Step
 * advances them by 0.02 s, and poses, velocities, ray hits and contact events are read back. The
 * fixture holds one world and helpers for boxes, floors and balls, while tests that compare
 * settings or runs build further worlds so that nothing carries over. Events describe the latest
 * step only, so a test that follows a contact has to read them after each Step. The tests that
 * compare runs bit for bit rely on bodies, forces and steps coming in the same order each time.
 */
#include "engine/physics/PhysicsWorld.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace engine {
namespace {

constexpr float kDt = 0.02f;

class PhysicsWorldTest : public testing::Test {
 protected:
  // Takes half extents, so Vec3(0.25f) makes a cube with edges of 0.5. Mass and drag stay at the
  // defaults of BodyDesc, also for a dynamic box.
  BodyId Box(Vec3 position, Vec3 halfExtents, BodyType type = BodyType::Static, uint64_t user = 0) {
    BodyDesc desc;
    desc.type = type;
    desc.shapes = {ColliderShape::Box(halfExtents)};
    desc.pose.position = position;
    desc.userValue = user;
    return world.CreateBody(desc);
  }

  // A floor whose top face is at y = top.
  BodyId Floor(float top = 0.0f, float halfSize = 50.0f, BodyType type = BodyType::Static) {
    // The centre lies half a metre under the wanted top because the half height is 0.5. The user
    // value 1 lets ray tests recognise the floor.
    return Box(Vec3(0.0f, top - 0.5f, 0.0f), Vec3(halfSize, 0.5f, halfSize), type, 1);
  }

  // Drag is zero and the limit on angular speed is high, so that only contacts, gravity and what a
  // test sets change the motion. Tests of drag or of the limit set their own values afterwards.
  BodyId Ball(Vec3 position, uint64_t user = 2) {
    BodyDesc desc;
    desc.type = BodyType::Dynamic;
    desc.shapes = {ColliderShape::Sphere(0.5f)};
    desc.pose.position = position;
    desc.mass = 10.0f;
    desc.drag = 0.0f;
    desc.angularDrag = 0.0f;
    desc.maxAngularVelocity = 100.0f;
    desc.userValue = user;
    return world.CreateBody(desc);
  }

  // Rounds to the nearest count, as 0.02 is not exact in a float: StepFor(0.2f) takes 10 steps.
  // Only the events of the last of them can be read afterwards.
  void StepFor(float seconds) {
    for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) world.Step(kDt);
  }

  // Events of the last step that concern the pair (x, y).
  std::vector<ContactEventType> PairEvents(BodyId x, BodyId y) const {
    std::vector<ContactEventType> types;
    for (const ContactEvent& event : world.Events()) {
      // Either body may be the event's a, so both orders count. Whole ids are compared, not just
      // slot indices, which keeps a removed body apart from a later one in the same slot.
      if ((event.a == x && event.b == y) || (event.a == y && event.b == x)) types.push_back(event.type);
    }
    return types;
  }

  PhysicsWorld world;
};

using Events = std::vector<ContactEventType>;
constexpr auto kBegin = ContactEventType::CollisionBegin;
constexpr auto kContinue = ContactEventType::CollisionContinue;
constexpr auto kEnd = ContactEventType::CollisionEnd;
constexpr auto kEnter = ContactEventType::TriggerEnter;
constexpr auto kLeave = ContactEventType::TriggerLeave;

TEST_F(PhysicsWorldTest, SphereFallsAndRestsOnEachKindOfFloor) {
  struct Case {
    const char* name;
    std::vector<ColliderShape> shapes;
  };
  // Each floor has its top at y 0 through the offset of its shapes, as the body itself stays at
  // the origin. That lets one set of expectations serve them all.
  const std::vector<Case> cases = {
      {"box", {ColliderShape::Box(Vec3(10.0f, 0.5f, 10.0f), Vec3(0.0f, -0.5f, 0.0f))}},
      {"mesh",
       {ColliderShape::Mesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2})}},
      {"compound of two boxes meeting under the ball",
       {ColliderShape::Box(Vec3(5.0f, 0.5f, 5.0f), Vec3(-5.0f, -0.5f, 0.0f)),
        ColliderShape::Box(Vec3(5.0f, 0.5f, 5.0f), Vec3(5.0f, -0.5f, 0.0f))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld local;
    BodyDesc floorDesc;
    floorDesc.shapes = c.shapes;
    const BodyId floor = local.CreateBody(floorDesc);
    BodyDesc ballDesc;
    ballDesc.type = BodyType::Dynamic;
    ballDesc.shapes = {ColliderShape::Sphere(0.5f)};
    ballDesc.pose.position = Vec3(0.0f, 3.0f, 0.0f);
    const BodyId ball = local.CreateBody(ballDesc);
    int begins = 0;
    int ends = 0;
    // The ball falls 2.5 m, which takes about 0.7 s, and has the rest of the three seconds to come
    // to rest.
    for (int i = 0; i < 150; ++i) {
      local.Step(kDt);
      for (const ContactEvent& event : local.Events()) {
        // A comparison adds 0 or 1 to the count.
        begins += event.type == kBegin;
        ends += event.type == kEnd;
        if (event.type == kBegin) {
          EXPECT_EQ(event.a, floor);
          EXPECT_NEAR(event.normal.y, -1.0f, 1e-3f);  // from the ball (b) toward the floor (a)
          EXPECT_NEAR(event.point.x, 0.0f, 1e-3f);
          EXPECT_NEAR(event.point.y, 0.0f, 0.1f);  // the ball lands with some penetration
        }
      }
    }
    // One begin even for the compound, where the ball lands on the seam of two boxes: contacts are
    // reported per pair of bodies, not per child shape. No end means that the ball did not bounce
    // clear.
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 0);
    EXPECT_NEAR(local.GetPose(ball).position.y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(local.LinearVelocity(ball)), 0.01f);
  }
}

// Without contacts the velocities follow the documented formulas exactly, step by step.
TEST_F(PhysicsWorldTest, AShapeScaledToNothingStaysAThinOne) {
  // A floor panel of no thickness and a ball of no size (scales that multiplied to zero).
  Box(Vec3(0.0f), Vec3(50.0f, 0.0f, 50.0f));
  const BodyId ball = Ball(Vec3(0.0f, 2.0f, 0.0f));
  BodyDesc dot;
  dot.shapes = {ColliderShape::Sphere(0.0f)};
  dot.pose.position = Vec3(10.0f, 0.0f, 0.0f);
  // Nothing touches this one; it only has to be in the world, with its radius of zero, while the
  // steps run.
  world.CreateBody(dot);
  for (int i = 0; i < 150; ++i) world.Step(kDt);
  const Vec3 p = world.GetPose(ball).position;
  // The tolerance is wider than for the other floors, which leaves room for the panel having a
  // little thickness.
  EXPECT_NEAR(p.y, 0.5f, 0.05f) << "the ball rests on the panel";
  // A size of zero can lead to a division by zero, and the resulting NaN would spread into the
  // ball's pose.
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
}

TEST_F(PhysicsWorldTest, DragAngularDragAndMaxAngularVelocityFollowTheFormulas) {
  struct Case {
    float drag, angularDrag, maxAngularVelocity;
    Vec3 force, gravity;
    float gravityScale;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 100.0f, Vec3(0.0f), Vec3(0.0f), 1.0f},
      {0.5f, 0.5f, 100.0f, Vec3(0.0f), Vec3(0.0f), 1.0f},
      {2.0f, 3.0f, 100.0f, Vec3(30.0f, 0.0f, -10.0f), Vec3(0.0f, -9.81f, 0.0f), 1.0f},
      {0.5f, 0.0f, 100.0f, Vec3(0.0f), Vec3(0.0f, -9.81f, 0.0f), 0.25f},
      {80.0f, 80.0f, 100.0f, Vec3(0.0f), Vec3(0.0f), 1.0f},  // drag * dt > 1 stops the body at once
      {0.5f, 0.05f, 7.0f, Vec3(0.0f), Vec3(0.0f), 1.0f},     // angular speed held at the limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "drag " << c.drag << " angular drag " << c.angularDrag);
    PhysicsWorld local;
    local.SetGravity(c.gravity);
    BodyDesc desc;
    desc.type = BodyType::Dynamic;
    desc.shapes = {ColliderShape::Sphere(0.5f)};
    desc.mass = 10.0f;
    desc.drag = c.drag;
    desc.angularDrag = c.angularDrag;
    desc.maxAngularVelocity = c.maxAngularVelocity;
    desc.gravityScale = c.gravityScale;
    const BodyId body = local.CreateBody(desc);
    // The expected velocity, spin and position are advanced by hand next to the world and compared
    // after 50 steps.
    Vec3 v(4.0f, 1.0f, 0.0f);
    Vec3 w(0.0f, 0.0f, 20.0f);
    Vec3 x(0.0f);
    local.SetLinearVelocity(body, v);
    local.SetAngularVelocity(body, w);
    // The limit applies as soon as a spin is set, before any step: 20 rad/s under a limit of 7 is
    // scaled by 0.35 to 7, keeping its axis.
    w *= std::min(1.0f, c.maxAngularVelocity / glm::length(w));
    EXPECT_NEAR(glm::length(local.AngularVelocity(body)), glm::length(w), 1e-4f);
    for (int i = 0; i < 50; ++i) {
      // Given in two halves to show that forces add up until the next step instead of replacing
      // each other.
      local.AddForce(body, c.force * 0.5f);
      local.AddForce(body, c.force * 0.5f);
      local.Step(kDt);
      // The order matters: forces and gravity first, then drag on the sum. In the third case x
      // goes from 4 to 4 + 30 / 10 * 0.02 = 4.06 and is then scaled by 1 - 2 * 0.02 = 0.96 to
      // 3.8976. With drag 80 the factor would be -0.6, and it is held at 0 so that the body stops
      // instead of turning back.
      v = (v + (c.force / 10.0f + c.gravity * c.gravityScale) * kDt) * std::max(0.0f, 1.0f - c.drag * kDt);
      w *= std::max(0.0f, 1.0f - c.angularDrag * kDt);
      if (glm::length(w) > c.maxAngularVelocity) w *= c.maxAngularVelocity / glm::length(w);
      // The position moves by the velocity just computed, not by the one before the step.
      x += v * kDt;
    }
    // Grows with the speed because rounding errors in floats grow with the size of the numbers.
    const float tolerance = 1e-3f * (1.0f + glm::length(v));
    EXPECT_NEAR(local.LinearVelocity(body).x, v.x, tolerance);
    EXPECT_NEAR(local.LinearVelocity(body).y, v.y, tolerance);
    EXPECT_NEAR(local.LinearVelocity(body).z, v.z, tolerance);
    EXPECT_NEAR(local.AngularVelocity(body).z, w.z, 1e-3f * (1.0f + w.z));
    EXPECT_NEAR(glm::distance(local.GetPose(body).position, x), 0.0f, 1e-3f * (1.0f + glm::length(x)));
    local.Step(kDt);  // forces were cleared by the previous step
    // Only x is compared, as gravity goes on changing y. A force left over from the loop would
    // show up as added speed.
    EXPECT_NEAR(local.LinearVelocity(body).x, v.x * std::max(0.0f, 1.0f - c.drag * kDt), tolerance);
  }
}

TEST_F(PhysicsWorldTest, BallRollsUnderForceAndComesToRestAfterIt) {
  Floor(0.0f, 200.0f);
  const BodyId ball = Ball(Vec3(0.0f, 0.5f, 0.0f));
  world.SetDrag(ball, 0.5f);
  world.SetAngularDrag(ball, 0.5f);
  // With a radius of 0.5 this lets the ball roll without slipping up to 3.5 m/s only; beyond that
  // it has to slide.
  world.SetMaxAngularVelocity(ball, 7.0f);
  for (int i = 0; i < 50; ++i) {
    // 50 N on 10 kg is 5 m/s2. The force is added anew before each step because a step uses it up.
    world.AddForce(ball, Vec3(50.0f, 0.0f, 0.0f));
    world.Step(kDt);
    EXPECT_LE(glm::length(world.AngularVelocity(ball)), 7.0f + 1e-4f);
  }
  EXPECT_GT(world.LinearVelocity(ball).x, 2.0f);
  EXPECT_LT(world.AngularVelocity(ball).z, -2.0f);  // rolling toward +x turns about -z
  EXPECT_NEAR(world.GetPose(ball).position.y, 0.5f, 0.02f);

  // Long enough for drag to bring the ball under the sleeping threshold, which the next checks
  // need.
  StepFor(30.0f);
  EXPECT_LT(glm::length(world.LinearVelocity(ball)), 0.01f);
  EXPECT_FALSE(world.IsAwake(ball));
  const float restX = world.GetPose(ball).position.x;
  EXPECT_GT(restX, 3.0f);
  StepFor(1.0f);
  // Compared exactly: a sleeping body is not moved at all, not even by a rounding error.
  EXPECT_EQ(world.GetPose(ball).position.x, restX);

  world.AddForce(ball, Vec3(0.0f, 0.0f, 50.0f));  // a force wakes it
  world.Step(kDt);
  EXPECT_TRUE(world.IsAwake(ball));
  EXPECT_GT(world.LinearVelocity(ball).z, 0.0f);
}

// A floor of tiles rolls like one box: the edges where tiles meet neither lift nor slow the ball.
TEST_F(PhysicsWorldTest, BallRollsOverTileSeamsAsOverOneFloor) {
  struct Result {
    Vec3 position;
    float maxVerticalSpeed;
  };
  auto roll = [](bool tiled, float stepHeight) {
    PhysicsWorld local;
    if (tiled) {
      // 41 tiles of 2 m in each direction cover -41 to 41, the same area as the single box below.
      for (int x = -20; x <= 20; ++x) {
        for (int z = -20; z <= 20; ++z) {
          BodyDesc tile;
          tile.shapes = {ColliderShape::Box(Vec3(1.0f, 0.5f, 1.0f))};
          // Raises the tiles from index 0 on. The tile at index 0 is centred on x 0 and 2 m wide,
          // so the step's face stands at x -1.
          tile.pose.position = Vec3(2.0f * x, -0.5f + (x >= 0 ? stepHeight : 0.0f), 2.0f * z);
          local.CreateBody(tile);
        }
      }
    } else {
      BodyDesc floor;
      floor.shapes = {ColliderShape::Box(Vec3(41.0f, 0.5f, 41.0f))};
      floor.pose.position = Vec3(0.0f, -0.5f, 0.0f);
      local.CreateBody(floor);
    }
    BodyDesc desc;
    desc.type = BodyType::Dynamic;
    desc.shapes = {ColliderShape::Sphere(0.5f)};
    // Starts over the middle of a tile. Seams lie at odd coordinates, and the diagonal push of the
    // flat runs takes the ball over seams in both directions.
    desc.pose.position = Vec3(-30.0f, 0.5f, -20.0f);
    desc.mass = 10.0f;
    desc.drag = 0.5f;
    desc.angularDrag = 0.5f;
    const BodyId ball = local.CreateBody(desc);
    Result result{Vec3(0.0f), 0.0f};
    for (int i = 0; i < 300; ++i) {
      // The run with a step gets a weaker push straight at it, so that the ball is stopped by the
      // edge rather than driven over it.
      local.AddForce(ball, stepHeight > 0 ? Vec3(20.0f, 0.0f, 0.0f) : Vec3(100.0f, 0.0f, 70.0f));
      local.Step(kDt);
      // Keeps the largest value of the run, since a small hop at a seam would be gone from the
      // final pose.
      result.maxVerticalSpeed = std::max(result.maxVerticalSpeed, std::abs(local.LinearVelocity(ball).y));
    }
    result.position = local.GetPose(ball).position;
    return result;
  };
  const Result plain = roll(false, 0.0f);
  const Result tiled = roll(true, 0.0f);
  // Makes sure the ball travelled over many seams, at least 30 m in x, before the two runs are
  // compared.
  EXPECT_GT(plain.position.x, 0.0f);
  EXPECT_NEAR(tiled.position.x, plain.position.x, 0.01f);
  EXPECT_NEAR(tiled.position.z, plain.position.z, 0.01f);
  EXPECT_LT(tiled.maxVerticalSpeed, 0.02f);
  // A real step up is still an obstacle.
  const Result stepped = roll(true, 0.2f);
  // The edge is 0.2 high and meets the ball 0.3 under its centre, which holds the centre about 0.4
  // before the face, near x -1.4.
  EXPECT_LT(stepped.position.x, -1.0f);
}

TEST_F(PhysicsWorldTest, CollisionBeginsContinuesEveryStepAndEndsWhenTheBallRollsOff) {
  const BodyId block = Box(Vec3(0.0f, -0.5f, 0.0f), Vec3(2.0f, 0.5f, 2.0f));
  const BodyId ball = Ball(Vec3(-1.5f, 0.5f, 0.0f));
  // From x -1.5 the ball has 3.5 m to the edge at 2 and needs a little over a second of the three
  // simulated.
  world.SetLinearVelocity(ball, Vec3(3.0f, 0.0f, 0.0f));
  Events sequence;
  for (int i = 0; i < 150; ++i) {
    world.Step(kDt);
    const Events events = PairEvents(block, ball);
    // However the touching goes on, a pair gets at most one event in a step.
    EXPECT_LE(events.size(), 1u);
    sequence.insert(sequence.end(), events.begin(), events.end());
    // A step without an event is allowed only before the begin or after the end. A silent step in
    // between would find a begin or continue as the last entry and fail.
    if (events.empty()) {
      EXPECT_TRUE(sequence.empty() || sequence.back() == kEnd);
    }
  }
  ASSERT_GE(sequence.size(), 3u);
  EXPECT_EQ(sequence.front(), kBegin);
  EXPECT_EQ(sequence.back(), kEnd);
  // Leaves out the first and last entries, which are checked above.
  for (size_t i = 1; i + 1 < sequence.size(); ++i) EXPECT_EQ(sequence[i], kContinue) << "at " << i;
  // The ball left over the edge at about x = 2 and fell.
  EXPECT_LT(world.GetPose(ball).position.y, -1.0f);
  EXPECT_GT(world.GetPose(ball).position.x, 2.0f);
}

TEST_F(PhysicsWorldTest, TriggerReportsRealContactsOnly) {
  // Without gravity the balls keep to straight lines, so their paths can be worked out beforehand.
  world.SetGravity(Vec3(0.0f));
  BodyDesc desc;
  desc.shapes = {ColliderShape::Box(Vec3(1.0f))};
  desc.trigger = true;
  desc.userValue = 7;
  const BodyId trigger = world.CreateBody(desc);

  // Straight through: one enter, one leave, and the ball passes untouched.
  const BodyId through = Ball(Vec3(-6.0f, 0.0f, 0.0f), 8);
  // In 125 steps, or 2.5 s, the ball covers 10 m, from x -6 through the box to x 4.
  world.SetLinearVelocity(through, Vec3(4.0f, 0.0f, 0.0f));
  // Past the corner: its bounds overlap the trigger's, its surface stays 0.07 away.
  const BodyId past = Ball(Vec3(-0.6f, 0.0f, 3.4f), 9);
  // The centre follows the line x + z = 2.8. The box's corner at x 1, z 1 is 0.8 / sqrt(2) = 0.566
  // away from it, and the radius of 0.5 leaves a gap of 0.066.
  world.SetLinearVelocity(past, Vec3(2.0f, 0.0f, -2.0f));

  Events throughEvents;
  Events pastEvents;
  bool enteredWithUserValues = false;
  for (int i = 0; i < 125; ++i) {
    world.Step(kDt);
    const Events a = PairEvents(trigger, through);
    const Events b = PairEvents(trigger, past);
    throughEvents.insert(throughEvents.end(), a.begin(), a.end());
    pastEvents.insert(pastEvents.end(), b.begin(), b.end());
    for (const ContactEvent& event : world.Events()) {
      // The event carries the user values in the order of its bodies, here the trigger as a and
      // the ball as b.
      if (event.type == kEnter && event.b == through) enteredWithUserValues = event.userA == 7 && event.userB == 8;
    }
  }
  // Triggers report entering and leaving only; the steps in between are silent, unlike those of a
  // solid contact.
  EXPECT_EQ(throughEvents, (Events{kEnter, kLeave}));
  EXPECT_TRUE(enteredWithUserValues);
  EXPECT_TRUE(pastEvents.empty());
  // A trigger pushes nothing back, so the speed stays as it was set.
  EXPECT_NEAR(world.LinearVelocity(through).x, 4.0f, 1e-5f);
  EXPECT_NEAR(world.GetPose(through).position.x, 4.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, TriggerPairTouchesOnlyWhileABodyListens) {
  world.SetGravity(Vec3(0.0f));
  BodyDesc area;
  area.shapes = {ColliderShape::Box(Vec3(2.0f))};
  area.trigger = true;
  // Turned off on the area and on the piece, as one listening body is enough for the pair to be
  // tested.
  area.listening = false;
  const BodyId trigger = world.CreateBody(area);
  BodyDesc pickup;
  pickup.type = BodyType::Kinematic;
  pickup.shapes = {ColliderShape::Sphere(0.3f)};
  pickup.pose.position = Vec3(-4.0f, 0.0f, 0.0f);
  pickup.trigger = true;
  pickup.listening = false;
  const BodyId piece = world.CreateBody(pickup);

  // The piece moves into the area deep enough to stay inside; nothing listens, so nothing touches.
  Events events;
  // SetPose gives the kinematic piece its target for the coming step. Events are gathered after
  // each step because the next one replaces them.
  auto stepTo = [&](float x) {
    world.SetPose(piece, Pose{Vec3(x, 0.0f, 0.0f)});
    world.Step(kDt);
    const Events step = PairEvents(trigger, piece);
    events.insert(events.end(), step.begin(), step.end());
  };
  // Half steps are exact in a float, so the loop does reach 0. The piece overlaps the area from
  // about x -2.3 on.
  for (float x = -4.0f; x <= 0.0f; x += 0.5f) stepTo(x);
  EXPECT_TRUE(events.empty());
  // It listens: the pair is tested again and enters; it stops: the pair leaves.
  world.SetListening(piece, true);
  // The piece stays where it is, so the enter can only come from listening having been switched
  // on. The area itself still does not listen.
  stepTo(0.0f);
  EXPECT_EQ(events, Events{kEnter});
  world.SetListening(piece, false);
  stepTo(0.0f);
  stepTo(4.0f);
  // Leaving is reported once in all: moving the piece out afterwards adds no second leave for a
  // pair that is no longer heard.
  EXPECT_EQ(events, (Events{kEnter, kLeave}));
}

// Trigger pairs that nobody listens to change nothing for solid bodies: a ball pushed into a corner of tiles
// and walls, among pieces that pass in and out of trigger areas, moves bit for bit alike.
TEST_F(PhysicsWorldTest, UnheardTriggersLeaveSolidBodiesBitIdentical) {
  // Plays one fixed scene and returns the ball's pose after each step. Only the listening flag of
  // the triggers differs between the two calls.
  auto run = [](bool listening) {
    PhysicsWorld w;
    std::vector<BodyId> pieces;
    for (int i = 0; i < 4; ++i) {
      BodyDesc area;
      // Two boxes make the area a compound, so its pairs involve more than one child shape.
      area.shapes = {ColliderShape::Box(Vec3(1.5f)), ColliderShape::Box(Vec3(0.5f), Vec3(0.0f, 2.0f, 0.0f))};
      area.pose.position = Vec3(1.0f * float(i), 0.5f, 0.5f);
      area.trigger = true;
      area.listening = listening;
      w.CreateBody(area);
      BodyDesc pickup;
      pickup.type = BodyType::Kinematic;
      pickup.shapes = {ColliderShape::Sphere(0.25f)};
      pickup.pose.position = area.pose.position;
      pickup.trigger = true;
      pickup.listening = listening;
      pieces.push_back(w.CreateBody(pickup));
    }
    for (int i = 0; i < 4; ++i) {
      BodyDesc tile;
      tile.shapes = {ColliderShape::Box(Vec3(0.5f))};
      // The remainder and the quotient by 2 lay four tiles out as a square, with centres at 0 and
      // 1 in x and z.
      tile.pose.position = Vec3(float(i % 2), -0.5f, float(i / 2));
      w.CreateBody(tile);
    }
    for (const Vec3& at : {Vec3(-1.0f, 0.5f, 0.5f), Vec3(0.5f, 0.5f, -1.0f)}) {
      BodyDesc wall;
      wall.shapes = {ColliderShape::Box(Vec3(0.5f))};
      wall.pose.position = at;
      w.CreateBody(wall);
    }
    BodyDesc ball;
    ball.type = BodyType::Dynamic;
    ball.shapes = {ColliderShape::Sphere(0.3f)};
    ball.pose.position = Vec3(0.4f, 1.5f, 0.4f);
    const BodyId id = w.CreateBody(ball);
    std::vector<float> trace;
    for (int step = 0; step < 300; ++step) {
      // The pieces swing out of their areas and back; one is taken half way (its pairs go).
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        // One piece is removed at step 150, and its id must not be used after that.
        if (w.Contains(pieces[i])) {
          // Swings 3 m to either side, while piece and area overlap only within 1.75 m, so the
          // pairs come and go again and again. Adding i puts the pieces out of step with each
          // other.
          const float z = 0.5f + 3.0f * std::sin(0.04f * float(step) + float(i));
          w.SetPose(pieces[i], Pose{Vec3(float(i), 0.5f, z)});
        }
      }
      if (step == 150) w.RemoveBody(pieces[1]);
      // Into the corner, from a turning side.
      const float turn = 0.07f * float(step);
      // Each component stays between -10 and -2, so the ball is pressed toward both walls
      // throughout while the direction turns.
      w.AddForce(id, Vec3(-6.0f - 4.0f * std::sin(turn), 0.0f, -6.0f - 4.0f * std::cos(turn)));
      w.Step(kDt);
      const Pose pose = w.GetPose(id);
      trace.insert(trace.end(), {pose.position.x, pose.position.y, pose.position.z, pose.rotation.x,
                                 pose.rotation.y, pose.rotation.z, pose.rotation.w});
    }
    return trace;
  };
  const std::vector<float> heard = run(true);
  const std::vector<float> unheard = run(false);
  ASSERT_EQ(heard.size(), unheard.size());
  // Compares the bytes rather than values within a tolerance: a different order of solving would
  // already show in the last bit.
  EXPECT_EQ(std::memcmp(heard.data(), unheard.data(), heard.size() * sizeof(float)), 0);
}

TEST_F(PhysicsWorldTest, LayerTableDisablesAPair) {
  BodyDesc floorDesc;
  floorDesc.shapes = {ColliderShape::Box(Vec3(10.0f, 0.5f, 10.0f))};
  floorDesc.pose.position = Vec3(0.0f, -0.5f, 0.0f);
  floorDesc.layer = 5;
  const BodyId floor = world.CreateBody(floorDesc);
  const BodyId ball = Ball(Vec3(0.0f, 0.5f, 0.0f));
  world.SetLayer(ball, 3);
  // Three seconds let the ball fall asleep, which the test needs. A sleeping pair still reports
  // that it continues.
  StepFor(3.0f);
  EXPECT_EQ(PairEvents(floor, ball), Events{kContinue});
  ASSERT_FALSE(world.IsAwake(ball));  // asleep on the floor: the change must wake it

  world.SetLayersCollide(3, 5, false);
  // Set as 3 and 5 but asked as 5 and 3: the table holds for both orders.
  EXPECT_FALSE(world.LayersCollide(5, 3));
  EXPECT_TRUE(world.LayersCollide(3, 3));
  world.Step(kDt);
  // The contact ends in the very next step, although the ball has not moved away from the floor
  // yet.
  EXPECT_EQ(PairEvents(floor, ball), Events{kEnd});
  StepFor(1.0f);
  EXPECT_LT(world.GetPose(ball).position.y, -2.0f);

  // Moving the ball to a layer that still collides brings the floor back.
  world.SetLayer(ball, 4);
  // The ball has fallen well below the floor, so it is put back on top, and the speed of the fall
  // is taken from it.
  world.SetPose(ball, Pose{Vec3(0.0f, 0.5f, 0.0f)});
  world.SetLinearVelocity(ball, Vec3(0.0f));
  StepFor(1.0f);
  EXPECT_NEAR(world.GetPose(ball).position.y, 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, KinematicPlatformCarriesBodiesByFriction) {
  const BodyId platform = Floor(0.0f, 3.0f, BodyType::Kinematic);
  const BodyId crate = Box(Vec3(-1.0f, 0.25f, 1.5f), Vec3(0.25f), BodyType::Dynamic);
  const BodyId ball = Ball(Vec3(-1.0f, 0.5f, -1.5f));
  // Lets crate and ball settle so that the distances measured next come from the platform alone.
  StepFor(0.5f);
  const Vec3 crateStart = world.GetPose(crate).position;
  const Vec3 ballStart = world.GetPose(ball).position;
  Pose pose = world.GetPose(platform);
  bool contactLost = false;
  for (int i = 0; i < 100; ++i) {  // 1 m/s along +x for two seconds
    pose.position.x += 1.0f * kDt;
    // Reaching a new pose within the step gives the platform a speed of 1 m/s, and friction passes
    // that speed on to what rests on it.
    world.SetPose(platform, pose);
    world.Step(kDt);
    // Remembers any step that had something other than a plain continue, as one lost contact would
    // not show at the end.
    contactLost = contactLost || PairEvents(platform, ball) != Events{kContinue};
  }
  EXPECT_FALSE(contactLost);
  EXPECT_NEAR(world.GetPose(platform).position.x, 2.0f, 1e-4f);
  // A crate rides along; a free sphere rolls without slipping on the platform, which leaves its centre at 2/7
  // of the platform's speed (friction spins it as much as it pushes it).
  EXPECT_NEAR(world.GetPose(crate).position.x - crateStart.x, 2.0f, 0.1f);
  EXPECT_NEAR(world.LinearVelocity(crate).x, 1.0f, 0.05f);
  EXPECT_NEAR(world.LinearVelocity(ball).x, 2.0f / 7.0f, 0.03f);
  // At 2/7 m/s for two seconds the ball covers about 0.57 m, less what it loses while picking up
  // speed.
  EXPECT_GT(world.GetPose(ball).position.x - ballStart.x, 0.4f);

  // A teleport carries nothing.
  const Vec3 crateBefore = world.GetPose(crate).position;
  // Stopped first, otherwise the crate would slide on by itself and hide what the teleport does.
  world.SetLinearVelocity(crate, Vec3(0.0f));
  world.SetAngularVelocity(crate, Vec3(0.0f));
  // As an ordinary move this would be 10 m/s within one step and would drag the crate along; a
  // teleport gives the platform no speed.
  pose.position.x += 0.2f;
  world.TeleportPose(platform, pose);
  world.Step(kDt);
  EXPECT_NEAR(world.GetPose(crate).position.x, crateBefore.x, 5e-3f);
}

TEST_F(PhysicsWorldTest, KinematicLiftRaisesTheSphereWithoutLosingContact) {
  const BodyId lift = Floor(0.0f, 2.0f, BodyType::Kinematic);
  const BodyId ball = Ball(Vec3(0.0f, 0.5f, 0.0f));
  StepFor(0.5f);
  const int steps = 100;
  for (int i = 1; i <= steps; ++i) {  // up 2 m in two seconds, easing in and out
    const float t = float(i) / steps;
    // The curve t * t * (3 - 2t) starts and ends at speed 0. At the top the lift slows by at most
    // 3 m/s2, less than gravity, so the ball is not thrown off.
    world.SetPose(lift, Pose{Vec3(0.0f, -0.5f + 2.0f * t * t * (3.0f - 2.0f * t), 0.0f)});
    world.Step(kDt);
    ASSERT_EQ(PairEvents(lift, ball), Events{kContinue}) << "step " << i;
  }
  StepFor(0.5f);
  EXPECT_EQ(PairEvents(lift, ball), Events{kContinue});
  // The lift's centre ends at 1.5 and its top at 2, which puts the centre of a ball of radius 0.5
  // at 2.5.
  EXPECT_NEAR(world.GetPose(ball).position.y, 2.5f, 0.02f);
  EXPECT_NEAR(world.GetPose(ball).position.x, 0.0f, 0.01f);
}

TEST_F(PhysicsWorldTest, DynamicKinematicDynamicKeepsTheBody) {
  const BodyId floor = Floor();
  const BodyId ball = Ball(Vec3(0.0f, 0.5f, 0.0f), 42);
  // Differs from the 10 the ball was made with, so the check further down shows that the mass set
  // later is the one kept.
  world.SetMass(ball, 50.0f);
  world.SetLinearVelocity(ball, Vec3(2.0f, 0.0f, 0.0f));
  StepFor(0.2f);
  // The ball has to be spinning here, or finding its spin at zero after the switch would prove
  // nothing.
  ASSERT_GT(glm::length(world.AngularVelocity(ball)), 1.0f);

  world.SetKinematic(ball, true);
  EXPECT_TRUE(world.IsKinematic(ball));
  EXPECT_EQ(world.LinearVelocity(ball), Vec3(0.0f));
  EXPECT_EQ(world.AngularVelocity(ball), Vec3(0.0f));
  const Vec3 frozenAt = world.GetPose(ball).position;
  StepFor(0.5f);
  // Exact, because neither gravity nor the floor acts on a kinematic body.
  EXPECT_EQ(world.GetPose(ball).position, frozenAt);
  EXPECT_EQ(PairEvents(floor, ball), Events{});  // kinematic against static: no pair

  // Velocity given while kinematic is taken up on release, from the latest pose.
  world.SetPose(ball, Pose{Vec3(5.0f, 0.5f, 0.0f)});
  world.SetLinearVelocity(ball, Vec3(0.0f, 0.0f, 3.0f));
  world.SetKinematic(ball, false);
  EXPECT_EQ(world.Type(ball), BodyType::Dynamic);
  EXPECT_EQ(world.Mass(ball), 50.0f);
  EXPECT_EQ(world.UserValue(ball), 42u);
  world.Step(kDt);
  // The pair went away while the ball was kinematic, so the contact starts anew with a begin
  // instead of a continue.
  EXPECT_EQ(PairEvents(floor, ball), Events{kBegin});
  StepFor(0.5f);
  const Vec3 position = world.GetPose(ball).position;
  EXPECT_NEAR(position.x, 5.0f, 0.01f);
  EXPECT_GT(position.z, 1.0f);
  EXPECT_NEAR(position.y, 0.5f, 0.02f);
}

TEST_F(PhysicsWorldTest, RemovingABodyEndsItsContactsOnce) {
  const BodyId floor = Floor();
  BodyDesc triggerDesc;
  triggerDesc.shapes = {ColliderShape::Box(Vec3(1.0f))};
  triggerDesc.pose.position = Vec3(0.0f, 0.5f, 0.0f);
  triggerDesc.trigger = true;
  const BodyId trigger = world.CreateBody(triggerDesc);
  const BodyId ball = Ball(Vec3(0.0f, 0.5f, 0.0f), 77);
  // At x 3 this ball is clear of the trigger, which ends at 1, and shares only the floor with the
  // one that is removed.
  const BodyId other = Ball(Vec3(3.0f, 0.5f, 0.0f));
  StepFor(0.2f);
  ASSERT_EQ(PairEvents(floor, ball), Events{kContinue});

  world.RemoveBody(ball);
  EXPECT_FALSE(world.Contains(ball));
  EXPECT_EQ(PairEvents(floor, ball), Events{kContinue});  // the last step's events stay as they were
  world.Step(kDt);
  EXPECT_EQ(PairEvents(floor, ball), Events{kEnd});
  EXPECT_EQ(PairEvents(trigger, ball), Events{kLeave});
  for (const ContactEvent& event : world.Events()) {
    if (event.b == ball) {
      // The user value outlives the body in these last events, so a receiver can still tell who
      // left.
      EXPECT_EQ(event.userB, 77u);
    }
  }
  EXPECT_EQ(PairEvents(floor, other), Events{kContinue});
  world.Step(kDt);
  // The ends were given in one step and are not repeated in the next.
  EXPECT_EQ(PairEvents(floor, ball), Events{});

  // The slot is reused under a new id; the old id stays dead.
  const BodyId again = Ball(Vec3(0.0f, 0.5f, 0.0f));
  // Slots are reused, so an index alone does not identify a body; the rest of the id tells the new
  // ball from the old one.
  EXPECT_EQ(again.index, ball.index);
  EXPECT_FALSE(again == ball);
  EXPECT_FALSE(world.Contains(ball));

  // Removing the floor under a resting ball lets it fall.
  world.RemoveBody(floor);
  StepFor(1.0f);
  // The ball at rest must not stay hanging in the air as if its support were still there.
  EXPECT_LT(world.GetPose(other).position.y, -1.0f);
}

// Pieces switched off and on during play, each made anew or from the spare of the body it was: the same run bit
// for bit. The spares left the world moving, pushed, asleep, switched to kinematic, or as a trigger; one piece
// comes back with a bigger shape (its spare does not fit and is freed).
TEST_F(PhysicsWorldTest, ABodyMadeFromASpareIsANewBody) {
  // What one run leaves behind for comparison. The two counters are there to show that the pieces
  // took part at all.
  struct Run {
    std::vector<float> poses;
    std::vector<uint64_t> events;
    int crateContacts = 0;
    int pickUpContacts = 0;
  };
  // Plays the same script twice. The argument only decides whether a returning piece gets a spare
  // or an empty SpareBody.
  auto run = [](bool fromSpares) {
    PhysicsWorld w;
    BodyDesc floor;
    floor.shapes = {ColliderShape::Box(Vec3(20.0f, 0.5f, 20.0f))};
    floor.pose.position = Vec3(0.0f, -0.5f, 0.0f);
    floor.userValue = 1;
    w.CreateBody(floor);
    BodyDesc ball;
    ball.type = BodyType::Dynamic;
    ball.shapes = {ColliderShape::Sphere(0.5f)};
    ball.pose.position = Vec3(0.0f, 0.5f, 0.0f);
    ball.userValue = 2;
    const BodyId ballId = w.CreateBody(ball);

    std::vector<BodyDesc> pieces(5);
    pieces[0].type = BodyType::Dynamic;  // a crate the ball pushes around
    pieces[0].shapes = {ColliderShape::Box(Vec3(0.4f))};
    pieces[0].pose.position = Vec3(1.5f, 0.4f, 0.0f);
    pieces[1].type = BodyType::Kinematic;  // a pusher sweeping across the ball's path
    pieces[1].shapes = {ColliderShape::Box(Vec3(0.3f, 0.5f, 2.0f))};
    pieces[2].trigger = true;  // a pick-up, the same sphere as the solid post after it
    pieces[2].shapes = {ColliderShape::Sphere(0.6f, Vec3(0.0f, 0.5f, 0.0f))};
    pieces[2].pose.position = Vec3(-1.0f, 0.0f, 1.0f);
    pieces[3].shapes = {ColliderShape::Sphere(0.6f, Vec3(0.0f, 0.5f, 0.0f))};
    pieces[3].pose.position = Vec3(2.0f, 0.0f, -2.0f);
    pieces[4].shapes = {ColliderShape::Box(Vec3(0.5f)), ColliderShape::Box(Vec3(0.2f), Vec3(0.0f, 0.7f, 0.0f))};
    pieces[4].pose.position = Vec3(-2.0f, 0.5f, -1.5f);
    std::vector<BodyId> ids(pieces.size());
    std::vector<SpareBody> spares(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      // Tells the pieces apart in events: 10 is the crate and 12 the pick-up, while floor and ball
      // have 1 and 2.
      pieces[i].userValue = 10 + i;
      ids[i] = w.CreateBody(pieces[i]);
    }

    Run result;
    for (int step = 0; step < 600; ++step) {
      const float t = float(step) * kDt;
      // Every 23 steps one piece is taken out or put back, in turn. With five pieces each one has
      // its turn every 115 steps, so a piece removed at step 46 is back at 161.
      if (step % 23 == 0) {
        const std::size_t k = std::size_t(step / 23) % pieces.size();
        if (w.Contains(ids[k])) {
          if (k == 0) {
            // The crate leaves with speed and an unused force on it. Neither may show in the body
            // later made from its spare.
            w.SetLinearVelocity(ids[k], Vec3(0.0f, 3.0f, 1.0f));
            w.AddForce(ids[k], Vec3(50.0f, 0.0f, 0.0f));
            if (step % 2) w.SetKinematic(ids[k], true);
          }
          if (fromSpares) spares[k] = w.RemoveBodyKeeping(ids[k]);
          else w.RemoveBody(ids[k]);
        } else {
          // Grows the post's upper box on each return, from 0.2 to 0.3 the first time. Both runs
          // do this, so the shapes stay equal between them.
          if (k == 4) pieces[4].shapes[1].halfExtents += Vec3(0.1f);
          // The pick-up and the post trade spares: the same sphere, one a trigger and one solid.
          const std::size_t spare = k == 2 ? 3 : k == 3 ? 2 : k;
          // The pick-up back at step 161 takes the spare the post left at 69, and the post back at
          // 184 takes the one the pick-up left at 46.
          ids[k] = w.CreateBody(pieces[k], fromSpares ? std::move(spares[spare]) : SpareBody());
        }
      }
      if (w.Contains(ids[1])) w.SetPose(ids[1], Pose{Vec3(3.0f * std::sin(1.3f * t), 0.5f, 0.5f)});
      w.AddForce(ballId, Vec3(30.0f * std::sin(0.9f * t), 0.0f, 30.0f * std::cos(0.7f * t)));
      w.Step(kDt);
      for (BodyId id : {ballId, ids[0], ids[1]}) {
        if (!w.Contains(id)) continue;
        const Pose pose = w.GetPose(id);
        const Vec3 v = w.LinearVelocity(id);
        result.poses.insert(result.poses.end(), {pose.position.x, pose.position.y, pose.position.z,
                                                 pose.rotation.x, pose.rotation.w, v.x, v.y, v.z});
        // Records being awake too, since bodies can share a pose and still differ in whether they
        // sleep.
        result.poses.push_back(w.IsAwake(id) ? 1.0f : 0.0f);
      }
      for (BodyId id : ids) {
        if (!w.Contains(id)) continue;
        Vec3 min, max;
        // Bounds are compared as well, for all pieces in the world, as a reused body could keep
        // the extents of its former place or shape.
        w.Bounds(id, min, max);
        result.poses.insert(result.poses.end(), {min.x, min.y, min.z, max.x, max.y, max.z});
      }
      for (const ContactEvent& event : w.Events()) {
        // Slot indices are included, so bodies made from spares must also land in the same slots
        // as new ones.
        result.events.insert(result.events.end(), {uint64_t(step), uint64_t(event.type), event.userA, event.userB,
                                                   event.a.index, event.b.index});
        result.crateContacts += event.userA == 10 || event.userB == 10;
        result.pickUpContacts += event.userA == 12 || event.userB == 12;
      }
    }
    return result;
  };
  const Run made = run(false);
  const Run reused = run(true);
  ASSERT_EQ(made.poses.size(), reused.poses.size());
  EXPECT_EQ(std::memcmp(made.poses.data(), reused.poses.data(), made.poses.size() * sizeof(float)), 0);
  EXPECT_EQ(made.events, reused.events);
  // The run is worth comparing: the pieces met the ball.
  EXPECT_GT(made.crateContacts, 10);
  EXPECT_GT(made.pickUpContacts, 0);
}

TEST_F(PhysicsWorldTest, ContinuousCollisionStopsAFastBallAtAThinWall) {
  for (const bool continuous : {false, true}) {
    SCOPED_TRACE(continuous ? "continuous" : "discrete");
    PhysicsWorld local;
    local.SetGravity(Vec3(0.0f));
    BodyDesc wall;
    // Only 0.1 m thick, far less than the ball moves in a step.
    wall.shapes = {ColliderShape::Box(Vec3(0.05f, 2.0f, 2.0f))};
    local.CreateBody(wall);
    BodyDesc desc;
    desc.type = BodyType::Dynamic;
    desc.shapes = {ColliderShape::Sphere(0.5f)};
    desc.pose.position = Vec3(-3.0f, 0.0f, 0.0f);
    desc.continuousCollision = continuous;
    const BodyId ball = local.CreateBody(desc);
    // The centre goes from -3 to -1.2 and then to 0.6. At both places the ball is clear of the
    // wall, so without the continuous test no step sees them overlap.
    local.SetLinearVelocity(ball, Vec3(90.0f, 0.0f, 0.0f));  // 1.8 m a step
    for (int i = 0; i < 10; ++i) local.Step(kDt);
    if (continuous) {
      EXPECT_LT(local.GetPose(ball).position.x, 0.0f);
    } else {
      EXPECT_GT(local.GetPose(ball).position.x, 0.0f);  // what the option is for
    }
  }
}

TEST_F(PhysicsWorldTest, RaycastFindsTheFirstBodyInTheMask) {
  Floor();  // layer 0
  const BodyId ball = Ball(Vec3(0.0f, 2.0f, 0.0f));
  // Puts the ball apart from the floor so that a mask can leave it out.
  world.SetLayer(ball, 1);
  BodyDesc triggerDesc;
  triggerDesc.shapes = {ColliderShape::Box(Vec3(1.0f))};
  triggerDesc.pose.position = Vec3(0.0f, 5.0f, 0.0f);
  triggerDesc.trigger = true;
  world.CreateBody(triggerDesc);

  // The mask drops layer 1 and with it the ball, and the trigger box is passed over by default.
  // The direction has length 2, yet the distance comes back as 10 m: it is measured in metres, not
  // in multiples of the direction.
  const auto floorHit = world.Raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -2.0f, 0.0f), 100.0f, ~(1u << 1));
  ASSERT_TRUE(floorHit.has_value());
  EXPECT_EQ(floorHit->userValue, 1u);
  EXPECT_NEAR(floorHit->point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(floorHit->normal.y, 1.0f, 1e-4f);
  EXPECT_NEAR(floorHit->distance, 10.0f, 1e-3f);

  const auto ballHit = world.Raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 100.0f);
  ASSERT_TRUE(ballHit.has_value());
  EXPECT_EQ(ballHit->body, ball);
  // The trigger box above the ball, from y 4 to 6, does not stop this ray.
  EXPECT_NEAR(ballHit->point.y, 2.5f, 1e-3f);

  // The last argument lets triggers answer, and the first surface on the way is then the box's top
  // at 5 + 1 = 6.
  const auto triggerHit =
      world.Raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 100.0f, PhysicsWorld::kAllLayers, true);
  ASSERT_TRUE(triggerHit.has_value());
  EXPECT_NEAR(triggerHit->point.y, 6.0f, 1e-3f);
  // Reaches from y 10 down to 5 only. The ball is masked out, the trigger is not asked for and the
  // floor is too far.
  EXPECT_FALSE(world.Raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 5.0f, ~(1u << 1)).has_value());
}

TEST_F(PhysicsWorldTest, RayFromInsideABallPassesOutOfIt) {
  Floor();                       // user value 1
  Ball(Vec3(0.0f, 2.0f, 0.0f));  // user value 2, radius 0.5
  struct Case {
    const char* name;
    Vec3 start;
    uint64_t hitUser;
    float hitY;
  };
  // The ball's lowest point is at y 1.5, so the start at 1.505 is a mere 5 mm inside it. The last
  // case starts outside and must still hit the ball.
  const Case cases[] = {
      {"from the centre", Vec3(0.0f, 2.0f, 0.0f), 1, 0.0f},
      {"from off centre", Vec3(0.2f, 1.8f, 0.1f), 1, 0.0f},
      {"from just inside the surface", Vec3(0.0f, 1.505f, 0.0f), 1, 0.0f},
      {"from above the ball", Vec3(0.0f, 3.0f, 0.0f), 2, 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hit = world.Raycast(c.start, Vec3(0.0f, -1.0f, 0.0f), 10.0f);
    ASSERT_TRUE(hit.has_value());
    // A ray that starts inside the ball does not hit it on the way out; the floor beneath is the
    // first thing it meets.
    EXPECT_EQ(hit->userValue, c.hitUser);
    EXPECT_NEAR(hit->point.y, c.hitY, 0.02f);
  }
}

// Boxes and spheres are hit exactly (the library's own cast stops up to a centimetre short); a start inside a
// shape passes out of it; a shape with no exact test (a mesh, a compound holding one) still answers.
TEST_F(PhysicsWorldTest, RaysMeetShapesWhereTheirSurfacesAre) {
  const Quat turned = glm::angleAxis(glm::radians(30.0f), Vec3(0.0f, 0.0f, 1.0f));
  // Makes a static body from any shapes. The bodies stand 10 m apart in x so that a vertical ray
  // meets only its own target and the floor.
  auto body = [&](std::vector<ColliderShape> shapes, Vec3 position, Quat rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    BodyDesc desc;
    desc.shapes = std::move(shapes);
    desc.pose = {position, rotation};
    return world.CreateBody(desc);
  };
  const BodyId floor = Floor();
  const BodyId box = body({ColliderShape::Box(Vec3(1.0f, 0.5f, 1.0f))}, Vec3(0.0f, 2.0f, 0.0f));
  const BodyId tilted = body({ColliderShape::Box(Vec3(1.0f, 0.5f, 1.0f))}, Vec3(10.0f, 2.0f, 0.0f), turned);
  const BodyId sphere = body({ColliderShape::Sphere(0.75f)}, Vec3(20.0f, 2.0f, 0.0f));
  const BodyId pair = body({ColliderShape::Box(Vec3(0.5f), Vec3(0.0f, 1.0f, 0.0f)), ColliderShape::Sphere(0.5f, Vec3(0.0f, 3.0f, 0.0f))},
                           Vec3(30.0f, 1.0f, 0.0f));
  const BodyId ramp = body({ColliderShape::Mesh({Vec3(-1, 0, -1), Vec3(1, 2, -1), Vec3(1, 2, 1), Vec3(-1, 0, 1)}, {0, 1, 2, 0, 2, 3})},
                           Vec3(40.0f, 0.0f, 0.0f));
  const Vec3 down(0.0f, -1.0f, 0.0f);
  struct Case {
    const char* name;
    Vec3 from, direction;
    BodyId body;
    Vec3 point, normal;
  };
  // Along the vertical the turned half height is longer than 0.5: 2 + 0.5 / 0.866 is about 2.577.
  const float tiltedTop = 2.0f + 0.5f / std::cos(glm::radians(30.0f));  // the top face's height above the centre line
  // On the sphere of radius 0.75, a ray 0.45 off centre lands sqrt(0.5625 - 0.2025) = 0.6 above
  // the centre, at y 2.6, with the normal (0.45, 0.6) / 0.75 = (0.6, 0.8). The compound's box ends
  // at 2.5 and its sphere spans 3.5 to 4.5, so a ray starting at y 3 begins in the gap between
  // them.
  const Case cases[] = {
      {"down onto a box's top", Vec3(0.3f, 9.0f, -0.4f), down, box, Vec3(0.3f, 2.5f, -0.4f), Vec3(0, 1, 0)},
      {"sideways onto a box's face", Vec3(-5.0f, 2.2f, 0.5f), Vec3(1, 0, 0), box, Vec3(-1.0f, 2.2f, 0.5f), Vec3(-1, 0, 0)},
      {"past a box's edge to the floor", Vec3(1.01f, 9.0f, 0.0f), down, floor, Vec3(1.01f, 0.0f, 0.0f), Vec3(0, 1, 0)},
      {"from inside a box out to the floor", Vec3(0.0f, 2.0f, 0.0f), down, floor, Vec3(0.0f, 0.0f, 0.0f), Vec3(0, 1, 0)},
      {"down onto a turned box", Vec3(10.0f, 9.0f, 0.0f), down, tilted, Vec3(10.0f, tiltedTop, 0.0f), turned * Vec3(0, 1, 0)},
      {"down onto a sphere's side", Vec3(20.45f, 9.0f, 0.0f), down, sphere, Vec3(20.45f, 2.6f, 0.0f), Vec3(0.6f, 0.8f, 0.0f)},
      {"from inside a sphere out to the floor", Vec3(20.0f, 2.5f, 0.0f), down, floor, Vec3(20.0f, 0.0f, 0.0f), Vec3(0, 1, 0)},
      {"onto a compound's nearer part", Vec3(30.0f, 9.0f, 0.0f), down, pair, Vec3(30.0f, 4.5f, 0.0f), Vec3(0, 1, 0)},
      {"between a compound's parts", Vec3(30.0f, 3.0f, 0.0f), down, pair, Vec3(30.0f, 2.5f, 0.0f), Vec3(0, 1, 0)},
      {"down onto a mesh ramp", Vec3(40.0f, 9.0f, 0.0f), down, ramp, Vec3(40.0f, 1.0f, 0.0f), glm::normalize(Vec3(-1, 1, 0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hit = world.Raycast(c.from, c.direction, 50.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, c.body);
    EXPECT_NEAR(glm::length(hit->point - c.point), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-4f);
    // The distance must agree with the hit point, which would not hold if one were exact and the
    // other a little short.
    EXPECT_NEAR(hit->distance, glm::length(c.point - c.from), 1e-4f);
  }
  // Runs 1 cm outside the face at z 1, where a margin added around the box would count as a hit.
  EXPECT_FALSE(world.Raycast(Vec3(0.0f, 2.2f, 1.01f), Vec3(1, 0, 0), 50.0f).has_value()) << "alongside a box's face";
  // From x -5 it ends at -1.1, a tenth of a metre before the face at -1.
  EXPECT_FALSE(world.Raycast(Vec3(-5.0f, 2.2f, 0.0f), Vec3(1, 0, 0), 3.9f).has_value()) << "short of a box";
}

TEST_F(PhysicsWorldTest, SameInputsGiveTheSameResults) {
  auto run = [](std::vector<float>& trace) {
    PhysicsWorld local;
    for (int x = -3; x <= 3; ++x) {
      for (int z = -3; z <= 3; ++z) {
        BodyDesc tile;
        tile.shapes = {ColliderShape::Box(Vec3(1.0f, 0.5f, 1.0f))};
        // Lowers every second tile by 1 cm in a checkerboard, so the ball keeps crossing small
        // edges and the contacts change often.
        tile.pose.position = Vec3(2.0f * x, -0.5f - 0.01f * float((x + z) & 1), 2.0f * z);
        local.CreateBody(tile);
      }
    }
    BodyDesc desc;
    desc.type = BodyType::Dynamic;
    desc.shapes = {ColliderShape::Sphere(0.5f)};
    desc.pose.position = Vec3(0.3f, 1.0f, -0.2f);
    desc.mass = 10.0f;
    desc.drag = 0.5f;
    desc.angularDrag = 0.5f;
    const BodyId ball = local.CreateBody(desc);
    for (int i = 0; i < 300; ++i) {
      // The two periods differ, which keeps the path from repeating itself during the run.
      local.AddForce(ball, Vec3(40.0f * std::sin(i * 0.05f), 0.0f, 40.0f * std::cos(i * 0.03f)));
      local.Step(kDt);
      const Pose pose = local.GetPose(ball);
      trace.insert(trace.end(), {pose.position.x, pose.position.y, pose.position.z, pose.rotation.w});
    }
  };
  std::vector<float> first;
  std::vector<float> second;
  run(first);
  run(second);
  ASSERT_EQ(first.size(), second.size());
  // Equal to the last bit, since even a tiny difference would grow from contact to contact.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

// Balls pushed over a tiled floor into each other and a wall: many pairs made and dropped, whose order decides
// the solver's. What the scene did, bit for bit: the balls' poses every step and every event with its bodies.
std::vector<float> PlayTiledScene(PhysicsWorld& world) {
  // Six by six tiles of 1 m, covering -3 to 3 in x and z.
  for (int x = -3; x < 3; ++x)
    for (int z = -3; z < 3; ++z) {
      BodyDesc tile;
      tile.shapes = {ColliderShape::Box(Vec3(0.5f))};
      tile.pose.position = Vec3(x + 0.5f, -0.5f, z + 0.5f);
      world.CreateBody(tile);
    }
  BodyDesc wall;
  wall.shapes = {ColliderShape::Box(Vec3(3.0f, 1.0f, 0.1f))};
  // The wall is 0.2 thick, so its front face is at z 3, right at the edge of the tiles.
  wall.pose.position = Vec3(0.0f, 1.0f, 3.1f);
  world.CreateBody(wall);
  std::vector<BodyId> balls;
  for (int i = 0; i < 3; ++i) {
    BodyDesc ball;
    ball.type = BodyType::Dynamic;
    ball.shapes = {ColliderShape::Sphere(0.4f)};
    // Slightly above the floor, as the radius is 0.4. The offsets in x and z keep the balls from
    // touching at the start.
    ball.pose.position = Vec3(-1.5f + 1.2f * i, 0.45f, -2.0f + 0.3f * i);
    ball.drag = 0.2f;
    ball.restitution = 0.5f;
    balls.push_back(world.CreateBody(ball));
  }
  std::vector<float> trace;
  for (int step = 0; step < 200; ++step) {
    // The sideways factor is 1, 0 and -1 for the three balls, so the outer two are driven against
    // each other's direction while all are pushed toward the wall.
    for (std::size_t i = 0; i < balls.size(); ++i)
      world.AddForce(balls[i], Vec3((1.0f - float(i)) * 4.0f * std::sin(step * 0.07f), 0.0f, 9.0f));
    world.Step(kDt);
    for (const BodyId ball : balls) {
      const Pose pose = world.GetPose(ball);
      const Vec3 v = world.LinearVelocity(ball);
      trace.insert(trace.end(), {pose.position.x, pose.position.y, pose.position.z, pose.rotation.x, v.x, v.z});
    }
    // Events carry slot indices, so a replay matches only if its bodies get the same slots in the
    // same order.
    for (const ContactEvent& event : world.Events())
      trace.insert(trace.end(), {float(event.type), float(event.a.index), float(event.b.index), event.normal.y});
  }
  return trace;
}

TEST_F(PhysicsWorldTest, ARestartedWorldPlaysASceneAsANewWorldDoes) {
  // The reference: a world that has held nothing before this scene.
  PhysicsWorld fresh;
  const std::vector<float> expected = PlayTiledScene(fresh);

  // Another scene first: bodies made, stepped, some removed midway and others made in their slots.
  std::vector<BodyId> earlier;
  for (int i = 0; i < 12; ++i) earlier.push_back(Box(Vec3(0.7f * i - 4.0f, -0.5f, 0.3f * i), Vec3(0.6f, 0.5f, 0.6f)));
  for (int i = 0; i < 4; ++i) earlier.push_back(Ball(Vec3(0.9f * i - 2.0f, 1.0f + 0.2f * i, 0.5f * i)));
  StepFor(1.0f);
  // Every third body goes, which leaves gaps among the slots for the boxes made next.
  for (std::size_t i = 0; i < earlier.size(); i += 3) world.RemoveBody(earlier[i]);
  for (int i = 0; i < 5; ++i) earlier.push_back(Box(Vec3(0.0f, 0.5f * i, -3.0f), Vec3(0.3f)));
  StepFor(1.0f);
  // Some ids in the list were removed above, so each is asked for before it is removed.
  for (const BodyId id : earlier)
    if (world.Contains(id)) world.RemoveBody(id);
  // Contacts of removed bodies are reported as ended in the following step, so one more step is
  // run before the restart.
  world.Step(kDt);

  // Afterwards slots and pair order have to begin as in a new world; left as they are now, they
  // would change the indices in the trace and the order of solving.
  world.Restart();
  const std::vector<float> replayed = PlayTiledScene(world);
  ASSERT_EQ(replayed.size(), expected.size());
  EXPECT_EQ(std::memcmp(replayed.data(), expected.data(), expected.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace engine
