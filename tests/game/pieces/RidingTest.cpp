// The ball rides the moving pieces: carried by a moving platform and by a rotating platform, in physics.
#include <gtest/gtest.h>

#include "../../support/BallWorld.h"
#include "game/pieces/MovablePieceActivator.h"

namespace {

using engine::Vec3;
using testing_support::BallWorld;

// Loads the scene and tells the piece's gate it is on screen (no renderer runs here).
engine::SceneObject& LoadWithPieceVisible(BallWorld& world, const std::string& scene, const std::string& piece) {
  EXPECT_TRUE(world.engine.LoadSceneNow(scene));
  engine::SceneObject& root = *world.engine.Find(piece);
  root.GetComponentInChildren<game::MovablePieceActivator>()->OnBecameVisible();
  return root;
}

TEST(Riding, BallIsCarriedOutAndBackByAMovingPlatform) {
  BallWorld world;
  engine::SceneObject& shuttle = LoadWithPieceVisible(world, "BallOnShuttle", "Shuttle");
  engine::SceneObject& ball = *world.engine.Find("Player");
  world.Run(0.2);  // settled on the deck before the move at 0.25 s
  ASSERT_NE(ball.transform().parent(), nullptr);
  EXPECT_EQ(&ball.transform().parent()->object(), &shuttle);

  world.Run(1.8);  // out by 1.75 s, staying until 2.25 s
  EXPECT_EQ(shuttle.transform().position(), Vec3(6, 0, 0));
  EXPECT_NEAR(ball.transform().position().x, 6.0f, 0.25f) << "carried to the far end";
  EXPECT_NEAR(ball.transform().position().y, 0.75f, 0.05f) << "still on the deck";

  world.Run(2.0);  // back by 3.75 s
  EXPECT_EQ(shuttle.transform().position(), Vec3(0, 0, 0));
  EXPECT_NEAR(ball.transform().position().x, 0.0f, 0.25f) << "and back";
  EXPECT_NEAR(ball.transform().position().y, 0.75f, 0.05f);
  EXPECT_EQ(&ball.transform().parent()->object(), &shuttle);
}

TEST(Riding, BallOnTheArmGoesRoundWithARotatingPlatform) {
  BallWorld world;
  engine::SceneObject& turntable = LoadWithPieceVisible(world, "BallOnTurntable", "Turntable");
  engine::SceneObject& ball = *world.engine.Find("Player");
  world.Run(0.2);
  ASSERT_NE(ball.transform().parent(), nullptr);
  EXPECT_EQ(&ball.transform().parent()->object(), &turntable);

  // On the arm (2 to 6 along the turntable's x, 2.5 wide) and resting on it, wherever the arm points.
  // The ball may creep outwards a little while it turns; it must not leave the arm.
  auto expectOnTheArm = [&](const char* when) {
    const Vec3 onPiece = turntable.transform().InverseTransformPoint(ball.transform().position());
    EXPECT_GT(onPiece.x, 2.75f) << when;
    EXPECT_LT(onPiece.x, 5.25f) << when;
    EXPECT_NEAR(onPiece.z, 0.0f, 0.3f) << when;
    EXPECT_NEAR(onPiece.y, 0.75f, 0.05f) << when;
  };
  world.Run(2.0);  // half turned by 1.75 s, staying until 2.75 s
  EXPECT_LT(ball.transform().position().x, -2.75f) << "carried round to the other side";
  expectOnTheArm("turned");

  world.Run(2.2);  // turned back by 4.25 s
  EXPECT_GT(ball.transform().position().x, 2.75f) << "and back";
  expectOnTheArm("turned back");
}

TEST(Riding, APusherShovesTheBallWithoutCarryingIt) {
  BallWorld world;
  engine::SceneObject& pusher = LoadWithPieceVisible(world, "BallBesidePusher", "Sweeper");
  engine::SceneObject& ball = *world.engine.Find("Player");
  world.Run(1.0);  // swept out at 0.25..0.75 s
  EXPECT_EQ(pusher.transform().position(), Vec3(0, 0, 0));
  EXPECT_GT(ball.transform().position().x, 1.25f) << "pushed clear of the block's face at x 0.5";
  world.Run(1.5);  // the pusher is back
  EXPECT_EQ(ball.transform().parent(), nullptr) << "never rides the pusher";
  EXPECT_GT(ball.transform().position().x, 1.25f) << "not pulled back with it";
}

}  // namespace
