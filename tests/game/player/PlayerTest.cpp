// The ball in the fixture scenes, stepped by hand: creation, ramps on every step of the contact, riding a
// platform across a scene load, pausing, and leaving for the start screen.
#include "game/player/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../../support/BallWorld.h"
#include "../../support/BusLog.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"

namespace {

using engine::Vec3;
using game::EventManager;
using testing_support::BallWorld;
using testing_support::Tilted;

EventManager& Bus() { return EventManager::Instance(); }

TEST(Player, CreatedNamedPersistentLockedAndGoneWithItsSubscriptionsOnLeaving) {
  BallWorld world;
  world.engine.StartEmptyScene("Empty");
  engine::SceneObject* ball = world.engine.Instantiate("Objects/Player");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->name(), "Player");
  EXPECT_EQ(ball->layerName(), "Player");
  EXPECT_TRUE(ball->persistent());
  const game::Player* player = ball->GetComponent<game::Player>();
  const game::Controls* controls = ball->GetComponent<game::Controls>();
  EXPECT_TRUE(player->controls()->locked());
  EXPECT_EQ(Bus().SubscriptionsOf(player), 11u);
  EXPECT_EQ(Bus().SubscriptionsOf(controls), 1u);

  for (auto* event : {&Bus().OnBackToStartScreen, &Bus().OnLoadingEndGame}) {
    SCOPED_TRACE(event->name());
    if (!world.engine.Find("Player")) {
      ball = world.engine.Instantiate("Objects/Player");
      player = ball->GetComponent<game::Player>();
      controls = ball->GetComponent<game::Controls>();
    }
    world.Raise(*event);
    world.engine.RunFrame(BallWorld::FRAME);
    EXPECT_EQ(world.engine.Find("Player"), nullptr);
    EXPECT_EQ(Bus().SubscriptionsOf(player), 0u);
    EXPECT_EQ(Bus().SubscriptionsOf(controls), 0u);
  }
}

// Sees the ball's ramp contacts and, before every step, knocks the ramp settings off again, so only a
// contact notification of that very step can put them back.
class RampProbe : public engine::Component {
 public:
  void FixedUpdate() override {
    if (touching) object().GetComponent<game::Controls>()->SetOnRamp(false);
  }
  void OnCollisionEnter(const engine::Collision& c) override { Seen(c, true); }
  void OnCollisionStay(const engine::Collision& c) override { Seen(c, true); }
  void OnCollisionExit(const engine::Collision& c) override { Seen(c, false); }
  void Seen(const engine::Collision& c, bool now) {
    if (c.other.name() == "Ramp") touching = now, ++notices;
  }
  bool touching = false;
  int notices = 0;
};

TEST(Player, TouchingARampSetsItsSettingsOnEveryStepOfTheContact) {
  BallWorld world;
  ASSERT_TRUE(world.engine.LoadSceneNow("BallRamp"));
  engine::SceneObject& ball = *world.engine.Find("Player");
  // After the probe's own handlers (it comes later on the object) the step's notification has been seen.
  RampProbe& probe = ball.AddComponent<RampProbe>();
  int stepsOnRamp = 0, stepsOff = 0;
  for (int frame = 0; frame < 60 * 5; ++frame) {
    world.engine.RunFrame(BallWorld::FRAME);
    if (probe.touching) {
      ++stepsOnRamp;
      EXPECT_EQ(world.rb().mass(), 50.0f) << "frame " << frame;
      EXPECT_EQ(world.rb().drag(), 0.0f) << "frame " << frame;
    } else if (probe.notices > 0) {
      ++stepsOff;
      EXPECT_EQ(world.rb().mass(), 10.0f) << "frame " << frame;
      EXPECT_EQ(world.rb().drag(), 0.5f) << "frame " << frame;
    }
  }
  EXPECT_GT(stepsOnRamp, 60) << "the ball rolled down the ramp";
  EXPECT_GT(stepsOff, 60) << "and left it for the floor";
  EXPECT_GT(world.rb().position().z, 8.0f);
}

TEST(Player, RidesThePlatformAndIsBackAtTheTopAfterLeavingItAcrossASceneLoad) {
  BallWorld world;
  ASSERT_TRUE(world.engine.LoadSceneNow("BallPlatform"));
  engine::SceneObject& ball = *world.engine.Find("Player");
  engine::SceneObject& lift = *world.engine.Find("Lift");
  world.Run(2.0);
  ASSERT_NE(ball.transform().parent(), nullptr);
  EXPECT_EQ(&ball.transform().parent()->object(), &lift);
  EXPECT_NEAR(ball.transform().position().x, lift.transform().position().x, 0.05f) << "carried, not left behind";
  EXPECT_LT(glm::length(world.rb().velocity()), 0.1f) << "its own velocity, not the platform's";

  world.tilt.Set(Tilted(0.0f, 0.2f));  // roll forwards onto the dock
  world.Run(1.0);
  world.tilt.Set(Tilted(0.0f, 0.0f));
  world.Run(1.0);
  EXPECT_EQ(ball.transform().parent(), nullptr);
  EXPECT_TRUE(ball.persistent());
  EXPECT_GT(ball.transform().position().z, 3.0f);

  ASSERT_TRUE(world.engine.LoadSceneNow("BallFloor"));
  EXPECT_EQ(world.engine.Find("Player"), &ball);
  EXPECT_EQ(world.engine.Find("Lift"), nullptr);
}

TEST(Player, PauseKeepsTheVelocityAndACalibrationDuringItLeavesTheBallAtRest) {
  for (bool calibrate : {false, true}) {
    SCOPED_TRACE(calibrate ? "calibrated during the pause" : "plain pause");
    BallWorld world;
    ASSERT_TRUE(world.engine.LoadSceneNow("BallFloor"));
    world.Run(0.1);
    world.tilt.Set(Tilted(0.3f, 0.0f));
    world.Run(0.5);
    world.tilt.Set(Tilted(0.0f, 0.0f));
    const Vec3 moving = world.rb().velocity();
    ASSERT_GT(moving.x, 2.0f);

    world.Raise(Bus().OnPauseMenuRequest);
    EXPECT_EQ(world.player().prePauseVelocity(), moving);
    const Vec3 held = world.rb().position();
    world.Run(1.0);
    EXPECT_EQ(world.rb().position(), held) << "frozen";
    EXPECT_TRUE(world.controls().locked());
    if (calibrate) {
      world.tilt.Set(Tilted(0.0f, -0.5f));  // recalibrated in another pose
      game::GameData::Calibrate();
      world.Raise(Bus().OnCalibrate);
    }
    world.Raise(Bus().OnPauseMenuHidden);
    EXPECT_FALSE(world.rb().isKinematic());
    EXPECT_FALSE(world.controls().locked());
    EXPECT_EQ(world.rb().velocity(), calibrate ? Vec3(0.0f) : moving);
    world.Run(0.02);
    if (calibrate) EXPECT_LT(glm::length(world.rb().velocity()), 0.01f) << "at rest in the new neutral pose";
    else EXPECT_GT(world.rb().position().x, held.x) << "rolls on";
  }
}

// A physics blow-up that leaves the ball nowhere counts as one fall, reported as an error: the ball comes back
// at rest, and the run neither goes on with a ball at NaN (or stuck, dropped by the physics) nor loses it again
// and again.
TEST(Player, APositionOrVelocityThatIsNoLongerFiniteCountsAsOneReportedFall) {
  for (const float wild : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(wild);
    BallWorld world;
    testing_support::BusLog bus(world.engine);
    engine::SetVerboseLog(false);
    ASSERT_TRUE(world.engine.LoadSceneNow("BallFloor"));  // the stage puts the ball back at (0, 0.75, 0)
    world.Run(0.5);
    engine::ClearLoggedErrors();
    world.rb().SetVelocity(Vec3(wild, 0.0f, 0.0f));
    world.Run(1.2);
    EXPECT_EQ(bus.Count("OnDeathPlaneCollision"), 1);
    ASSERT_EQ(engine::LoggedErrors().size(), 1u);
    EXPECT_NE(engine::LoggedErrors()[0].find("treated as a fall"), std::string::npos) << engine::LoggedErrors()[0];

    world.tilt.Set(testing_support::Tilted(0.0f, 0.3f));  // play goes on: the ball rolls again
    world.Run(2.0);
    EXPECT_EQ(bus.Count("OnDeathPlaneCollision"), 1) << "back on the floor, not lost again";
    const Vec3 p = world.engine.Find(game::Player::NAME)->transform().position();
    EXPECT_NEAR(p.y, 0.75f, 0.1f);
    EXPECT_GT(glm::length(world.rb().velocity()), 0.5f) << "the physics moves the ball again";
    EXPECT_LT(glm::length(p), 20.0f);
    engine::ClearLoggedErrors();
  }
}

}  // namespace
