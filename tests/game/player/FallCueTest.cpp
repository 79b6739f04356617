// The ball's falling cue, with the physics ground probe the app provides: the drawn ball shrinks and
// darkens with its depth below the last floor, stays as authored on a floor or rising above it, and is
// whole again the moment it is put back.
#include "game/player/FallCue.h"

#include <gtest/gtest.h>

#include "../../support/BallWorld.h"
#include "engine/render/PhysicsGroundProbe.h"

namespace {

using engine::Vec3;
using testing_support::BallWorld;

struct FallWorld : BallWorld {
  FallWorld() : ground(*engine.system<engine::PhysicsSystem>()) {
    engine.Provide<engine::GroundProbe>(&ground);
    EXPECT_TRUE(engine.LoadSceneNow("BallFloor"));  // an 80 x 80 floor at 0, the death plane at -10
    engine::SceneObject& ball = *engine.Find(game::Player::NAME);
    model = &ball.transform().Find("Mesh")->object();
    cue = ball.GetComponent<game::FallCue>();
  }
  float scale() const { return model->transform().localScale().x; }
  engine::Color color() const {
    return model->GetComponent<engine::MeshRenderer>()->material().GetColor("_Color");
  }
  float height() const { return engine.Find(game::Player::NAME)->transform().position().y; }

  engine::PhysicsGroundProbe ground;
  engine::SceneObject* model = nullptr;
  game::FallCue* cue = nullptr;
};

constexpr float AUTHORED_SCALE = 1.5f;  // Objects/Player's Mesh
const engine::Color AUTHORED_COLOR(1.0f, 243.0f / 255.0f, 224.0f / 255.0f, 1.0f);

void ExpectAsAuthored(const FallWorld& w) {
  EXPECT_FLOAT_EQ(w.scale(), AUTHORED_SCALE);
  EXPECT_NEAR(w.color().r, AUTHORED_COLOR.r, 1e-4f);
  EXPECT_NEAR(w.color().g, AUTHORED_COLOR.g, 1e-4f);
  EXPECT_NEAR(w.color().b, AUTHORED_COLOR.b, 1e-4f);
}

TEST(FallCue, OnAFloorOrRisingAboveItTheBallIsAsAuthored) {
  FallWorld w;
  ASSERT_NE(w.cue, nullptr);
  w.Run(0.5);
  ExpectAsAuthored(w);
  // Knocked up into the air above its own floor: higher than the floor is no fall.
  w.rb().SetVelocity(Vec3(0.0f, 9.0f, 0.0f));
  for (int frame = 0; frame < 20; ++frame) {
    w.engine.RunFrame(BallWorld::FRAME);
    ExpectAsAuthored(w);
  }
  EXPECT_GT(w.height(), 1.5f);
}

TEST(FallCue, OverTheVoidTheBallShrinksAndDarkensWithDepthUntilTheDeathPlaneAndIsWholeAgainWhenPutBack) {
  FallWorld w;
  w.Run(0.5);
  // Past the floor's edge: nothing below any more.
  w.rb().SetPosition(Vec3(60.0f, 0.75f, 0.0f));
  float lastScale = AUTHORED_SCALE, lastRed = AUTHORED_COLOR.r;
  int framesFalling = 0;
  while (w.height() > -10.0f && framesFalling < 600) {
    w.engine.RunFrame(BallWorld::FRAME);
    ++framesFalling;
    // Depth below the floor the ball rested on (its centre at 0.75), over the 10.75 down to the death plane.
    const float fraction = (0.75f - w.height()) / 10.75f;
    if (fraction < 0.02f) continue;
    SCOPED_TRACE(testing::Message() << "height " << w.height());
    EXPECT_NEAR(w.cue->depthFraction(), std::min(fraction, 1.0f), 1e-3f);
    // A frame without a physics step leaves the ball where it was.
    EXPECT_LE(w.scale(), lastScale);
    EXPECT_LE(w.color().r, lastRed);
    EXPECT_NEAR(w.color().g / w.color().r, AUTHORED_COLOR.g, 1e-3f) << "darker, not another hue";
    lastScale = w.scale();
    lastRed = w.color().r;
  }
  EXPECT_LT(w.height(), -10.0f);
  EXPECT_NEAR(lastScale, AUTHORED_SCALE * 0.3f, 0.05f);
  EXPECT_NEAR(lastRed, AUTHORED_COLOR.r * 0.12f, 0.03f);

  w.player().Reset(Vec3(0.0f, 0.75f, 0.0f));
  ExpectAsAuthored(w);
  w.Run(0.5);
  ExpectAsAuthored(w);
}

}  // namespace
