// The level exit: who ends the level, and the particle stream while it is on screen.
#include <gtest/gtest.h>

#include "PiecesFixture.h"
#include "game/pieces/Exit.h"
#include "game/pieces/ExitParticle.h"
#include "game/pieces/ParticlesPool.h"

using namespace game;
using namespace pieces_test;

namespace {

// Counts particles by comparing the pool's active children with those of the previous count.
// Counting after each frame matters: a particle that went back and came out again between two
// counts would look as if it had never left.
class ExitTest : public PiecesFixture {
 protected:
  // Steps frame by frame and counts the particles taken out of the pool (an object turning active).
  int RunCountingEmissions(float seconds) {
    int emitted = 0;
    // Adding 0.5 rounds to the nearest frame; plain truncation could lose one when the division
    // lands just below a whole number.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) {
      engine.RunFrame(kFrame);
      emitted += CountNewlyActive();
    }
    return emitted;
  }
  // Each call also stores the current state for the next comparison, so calling it twice in a row
  // gives 0 the second time.
  int CountNewlyActive() {
    int count = 0;
    std::vector<const engine::SceneObject*> nowActive;
    for (engine::SceneObject* o : Children(ParticlesPool::Instance())) {
      if (!o->activeSelf()) continue;
      nowActive.push_back(o);
      if (std::find(_active.begin(), _active.end(), o) == _active.end()) ++count;
    }
    // The list is replaced, not extended, so a particle that went idle counts as new when the pool
    // hands it out again.
    _active = nowActive;
    return count;
  }
  std::vector<const engine::SceneObject*> _active;
};

TEST_F(ExitTest, OnlyThePlayerLayerEndsTheLevel) {
  Exit& exit = *Spawn("Objects/ExitVertical", {}).GetComponent<Exit>();
  engine::SceneObject& crate = engine.CreateObject("Player");  // named so, but on Default
  exit.OnTriggerEnter(crate);
  EXPECT_EQ(bus.exits, 0);
  EXPECT_TRUE(Sounds().empty());

  exit.OnTriggerEnter(Ball());
  EXPECT_EQ(bus.exits, 1);
  // A single sound in total also shows that the crate's entry added none.
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_TRUE(Sounds()[0] == "exit0" || Sounds()[0] == "exit1") << Sounds()[0];
  engine.RunFrame(kFrame);
  EXPECT_NE(engine.Find("Exit"), nullptr) << "the exit stays";
}

TEST_F(ExitTest, EmitsOneParticleASecondWhileVisibleTheFirstAtOnce) {
  Exit& exit = *Spawn("Objects/ExitVertical", {0.0f, 0.0f, 0.0f}).GetComponent<Exit>();
  EXPECT_EQ(RunCountingEmissions(2.0f), 0) << "not on screen: nothing";

  exit.OnBecameVisible();
  EXPECT_EQ(CountNewlyActive(), 1) << "the first particle at once";
  // 3.5 s ends halfway between the particle at 3 s and the one due at 4 s, so small timing errors
  // cannot change the count.
  EXPECT_EQ(RunCountingEmissions(3.5f), 3) << "then one at 1, 2 and 3 s";

  exit.OnBecameInvisible();
  // A particle at speed 1 needs 2.85 s for its way, so after 3 s even that one is back in the
  // pool.
  EXPECT_EQ(RunCountingEmissions(3.0f), 0) << "stops on leaving the view";
  for (engine::SceneObject* o : Children(ParticlesPool::Instance()))
    EXPECT_FALSE(o->activeSelf()) << "particles already out finished and went back";
  // Four particles were emitted, but returned ones are reused, so the pool holds only as many
  // objects as were out at the same time.
  EXPECT_LE(Children(ParticlesPool::Instance()).size(), 3u) << "two or three at a time";

  exit.OnBecameVisible();
  EXPECT_EQ(CountNewlyActive(), 1) << "back in view: a particle at once";
}

TEST_F(ExitTest, LeavingAndReturningWithinASecondKeepsOneStream) {
  Exit& exit = *Spawn("Objects/ExitVertical", {}).GetComponent<Exit>();
  exit.OnBecameVisible();
  // The result is dropped on purpose: the call marks the first particle as known, so the count
  // after the return sees only the new one.
  CountNewlyActive();
  Run(0.5f);
  exit.OnBecameInvisible();
  exit.OnBecameVisible();
  EXPECT_EQ(CountNewlyActive(), 1);
  // The new stream emits at 1 and 2 s. Had the old one survived, it would add particles at 0.5 and
  // 1.5 s and make 4.
  EXPECT_EQ(RunCountingEmissions(2.05f), 2) << "one a second, not two streams";
}

struct TravelCase {
  const char* templatePath;
  engine::Vec3 axis;
};

TEST_F(ExitTest, ParticlesTravelAboutTwoPointEightFiveUnits) {
  const TravelCase cases[] = {{"Objects/ExitVertical", {0, 1, 0}}, {"Objects/ExitHorizontal", {-1, 0, 0}}};
  for (const TravelCase& tc : cases) {
    SCOPED_TRACE(tc.templatePath);
    engine.StartEmptyScene("Pieces");
    const engine::Vec3 at(4.0f, 2.0f, 1.0f);
    Exit& exit = *Spawn(tc.templatePath, at).GetComponent<Exit>();
    exit.OnBecameVisible();
    exit.OnBecameInvisible();  // just the one particle
    std::vector<engine::SceneObject*> out = Children(ParticlesPool::Instance());
    ASSERT_EQ(out.size(), 1u);
    engine::SceneObject& p = *out[0];
    EXPECT_EQ(p.name(), "ExitParticle");
    const ExitParticle& particle = *p.GetComponent<ExitParticle>();
    const engine::Vec3 start = p.transform().position();
    // The start is scattered by up to half a unit in x and z, while the height is exactly the
    // exit's.
    EXPECT_LE(std::abs(start.x - at.x), 0.5f);
    EXPECT_LE(std::abs(start.z - at.z), 0.5f);
    EXPECT_EQ(start.y, at.y);
    EXPECT_EQ(p.transform().localScale(), engine::Vec3(1.0f));
    const float speed = particle.speed();
    EXPECT_GE(speed, ExitParticle::MIN_SPEED);
    EXPECT_LE(speed, ExitParticle::MAX_SPEED);

    engine::Vec3 last = start;
    int frames = 0;
    // The limit of 600 frames keeps a particle that never goes back from hanging the test; the
    // assertion after the loop reports it.
    while (p.activeSelf() && frames < 600) {
      // Read before the frame, so it holds the last position seen while the particle was active.
      // It can fall short of the full way by one frame's travel, which is the tolerance below.
      last = p.transform().position();
      engine.RunFrame(kFrame);
      ++frames;
    }
    ASSERT_FALSE(p.activeSelf());
    const engine::Vec3 moved = last - start;
    // The dot product gives the distance along the expected axis, so the horizontal exit's
    // movement towards -x counts as positive. The next check subtracts that part, and what is left
    // must be zero.
    EXPECT_NEAR(glm::dot(moved, tc.axis), 2.85f, speed * kFrame + 1e-3f);
    EXPECT_NEAR(glm::length(moved - tc.axis * glm::dot(moved, tc.axis)), 0.0f, 1e-4f) << "along its axis only";
    EXPECT_NEAR(frames * kFrame, 2.85f / speed, 2 * kFrame);
  }
}

TEST_F(ExitTest, FastAndSlowParticlesVanishAtTheirOwnTimes) {
  Exit& exit = *Spawn("Objects/ExitVertical", {}).GetComponent<Exit>();
  // The times follow from the distance of 2.85 units: 2.85 / 2 = 1.425 s and 2.85 / 1 = 2.85 s.
  const std::pair<float, float> cases[] = {{2.0f, 1.425f}, {1.0f, 2.85f}};
  for (const auto& [speed, seconds] : cases) {
    SCOPED_TRACE(speed);
    // Taken straight from the pool; the exit emits nothing here and only lends its position.
    engine::SceneObject& p = *ParticlesPool::Instance().GetFromPool(ExitParticle::NAME);
    p.transform().SetPosition(exit.transform().position());
    ExitParticle& particle = *p.GetComponent<ExitParticle>();
    // Draw until the random speed lands close to the case.
    for (int tries = 0; tries < 10000 && std::abs(particle.speed() - speed) > 0.01f; ++tries) particle.Init(Exit::DIRECTION::VERTICAL);
    // Fails if 10000 draws did not come close enough, since the expected time would then not
    // apply.
    ASSERT_NEAR(particle.speed(), speed, 0.01f);
    int frames = 0;
    while (p.activeSelf() && frames < 600) {
      engine.RunFrame(kFrame);
      ++frames;
    }
    // A speed off by 0.01 already shifts the slow case by about 0.03 s; the rest of the tolerance
    // is for whole frames.
    EXPECT_NEAR(frames * kFrame, seconds, 0.05f);
  }
}

}  // namespace
