// The on-demand particle pool: growth per kind, reuse in list order, bursts returning after their
// duration, and the pool going with its scene.
#include <gtest/gtest.h>

#include "PiecesFixture.h"
#include "game/pieces/ParticlesPool.h"

using namespace game;
using namespace pieces_test;

namespace {

class ParticlesPoolTest : public PiecesFixture {};

TEST_F(ParticlesPoolTest, GrowsOnlyWhenNoIdleObjectOfTheKindIsLeft) {
  ParticlesPool& pool = ParticlesPool::Instance();
  EXPECT_EQ(pool.object().name(), "ParticlesPool");
  EXPECT_TRUE(Children(pool).empty()) << "starts empty";

  // Asking an empty pool makes the object, names it after its kind and hands it out active.
  engine::SceneObject* pink = pool.GetFromPool("PickupParticlesPink");
  ASSERT_NE(pink, nullptr);
  EXPECT_EQ(pink->name(), "PickupParticlesPink");
  EXPECT_TRUE(pink->activeInHierarchy());
  EXPECT_EQ(&pink->transform().parent()->object(), &pool.object()) << "stays a child of the pool";

  engine::SceneObject* pink2 = pool.GetFromPool("PickupParticlesPink");
  EXPECT_NE(pink2, pink) << "the first burst still plays: a second object";
  EXPECT_EQ(Children(pool).size(), 2u);

  // Nobody returns the bursts by hand: each goes back by itself when its duration is over.
  Run(1.1f);  // both bursts are over and back
  EXPECT_FALSE(pink->activeSelf());
  EXPECT_FALSE(pink2->activeSelf());
  // This list holds the idle objects, so its order decides which one is handed out next.
  ASSERT_EQ(pool.availableObjects().size(), 2u);

  engine::SceneObject* yellow = pool.GetFromPool("PickupParticlesYellow");
  EXPECT_EQ(yellow->name(), "PickupParticlesYellow") << "an idle pink one does not serve";
  EXPECT_EQ(Children(pool).size(), 3u);

  // Both pink objects are idle again, so these two calls must hand out the same pointers as
  // before, the older one first.
  EXPECT_EQ(pool.GetFromPool("PickupParticlesPink"), pink) << "reused in list order";
  EXPECT_EQ(pool.GetFromPool("PickupParticlesPink"), pink2);
  EXPECT_EQ(Children(pool).size(), 3u) << "no growth while idle objects of the kind are left";
}

TEST_F(ParticlesPoolTest, ReturnedObjectsAreReusedInTheOrderTheyCameBack) {
  ParticlesPool& pool = ParticlesPool::Instance();
  engine::SceneObject* a = pool.GetFromPool("PickupParticlesBlue");
  // Half a second apart, the two bursts end one after the other. The full second that follows is
  // enough for b to return as well.
  Run(0.5f);
  engine::SceneObject* b = pool.GetFromPool("PickupParticlesBlue");
  Run(1.0f);  // a came back first, then b
  EXPECT_EQ(pool.GetFromPool("PickupParticlesBlue"), a);
  EXPECT_EQ(pool.GetFromPool("PickupParticlesBlue"), b);
}

TEST_F(ParticlesPoolTest, GoesWithItsSceneWithEveryObjectItMade) {
  ParticlesPool& pool = ParticlesPool::Instance();
  engine::Ref<engine::SceneObject> inUse(pool.GetFromPool("PickupParticlesRed"));
  engine::Ref<engine::SceneObject> idle(pool.GetFromPool("PickupParticlesGreen"));
  // One object stays out and one is handed back, so both states are covered when the scene goes.
  pool.AddToPool(*idle);
  engine::Ref<engine::SceneObject> holder(&pool.object());

  // From here on the pool reference is dead, which is why the last check asks Instance() again
  // instead of using it.
  engine.StartEmptyScene("Next");
  EXPECT_FALSE(holder);
  EXPECT_FALSE(inUse) << "objects out of the pool go too";
  EXPECT_FALSE(idle);
  EXPECT_TRUE(Children(ParticlesPool::Instance()).empty()) << "the next scene starts a new, empty pool";
}

TEST_F(ParticlesPoolTest, DestroyingThePoolTakesItsObjectAndIdleObjects) {
  ParticlesPool& pool = ParticlesPool::Instance();
  engine::Ref<engine::SceneObject> idle(pool.GetFromPool("PickupParticlesPink"));
  pool.AddToPool(*idle);
  engine::Ref<engine::SceneObject> holder(&pool.object());
  // Only the pool component is destroyed here, but the object holding it and the idle child have
  // to go with it by the end of the next frame.
  engine.Destroy(pool);
  engine.RunFrame(kFrame);
  EXPECT_FALSE(holder);
  EXPECT_FALSE(idle);
}

TEST_F(ParticlesPoolTest, MissingKindIsReportedAndGivesNothing) {
  // An unknown kind gives a null pointer, so a caller that passes a name without a template has to
  // check the result.
  EXPECT_EQ(ParticlesPool::Instance().GetFromPool("PickupParticlesPurple"), nullptr);
  ASSERT_FALSE(engine::LoggedErrors().empty());
  // The message must name the missing kind, or the log would not tell which template was asked
  // for.
  EXPECT_NE(engine::LoggedErrors().front().find("PickupParticlesPurple"), std::string::npos);
  // The error was expected, so it is taken off the shared list and does not show up in later
  // checks.
  engine::ClearLoggedErrors();
}

}  // namespace
