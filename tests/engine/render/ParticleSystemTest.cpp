/*
 * Drives ParticleSystem directly, without an engine, by calling Update with a time step, an
 * emitter matrix and a random source. Most tests start from LongLived, change a few settings, call
 * Play and advance time with Step, then look at the particles or the running emission count.
 * TestRandom makes each run repeatable, so expected numbers can be worked out from rates, burst
 * times and lifetimes.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

// A small seeded generator standing in for the game's random source.
struct TestRandom {
  std::uint32_t state;
  explicit TestRandom(std::uint32_t seed) : state(seed) {}
  // The returned function holds a pointer to this object and advances its state, so the TestRandom
  // must outlive each use of the source.
  RandomSource Source() {
    return [this] {
      state = state * 1664525u + 1013904223u;
      // Keeping the top 24 bits gives a whole number that a float holds exactly, so the result
      // lies in 0 to 1 and never reaches 1: the largest is 16777215 / 16777216.
      return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
  }
};

// A quiet baseline: nothing is emitted until a test adds a rate or burst, and the 100 second
// lifetime outlasts the runs, so unless a test shortens it the living count equals the emitted
// count.
ParticleSettings LongLived() {
  ParticleSettings s;
  s.startLifetime = 100.0f;
  s.rateOverTime = 0.0f;
  s.looping = false;
  s.duration = 1.0f;
  return s;
}

void Step(ParticleSystem& ps, float seconds, float fps, const RandomSource& random, const Mat4& at = Mat4(1.0f)) {
  // Adding a half rounds to the nearest frame, so a product that falls just below a whole number,
  // as 0.99 * 100 may in floats, does not lose a frame.
  const int frames = static_cast<int>(seconds * fps + 0.5f);
  for (int i = 0; i < frames; ++i) ps.Update(1.0f / fps, at, random);
}

TEST(ParticleSystem, SameSeedGivesTheSameParticles) {
  ParticleSettings s;
  s.rateOverTime = 40.0f;
  s.startSpeed = {1.0f, 4.0f};
  s.startSize = {0.1f, 0.5f};
  s.startLifetime = {0.5f, 2.0f};
  s.gravity = {0.0f, -9.81f, 0.0f};
  s.shape.type = EmitterShape::Sphere;
  s.bursts = {{0.0f, 25}};
  // Each run gets its own generator and system, and the particles are returned by value because
  // the system ends with the lambda.
  auto simulate = [&](std::uint32_t seed) {
    TestRandom rng(seed);
    ParticleSystem ps(s);
    ps.Play();
    Step(ps, 3.0f, 60.0f, rng.Source());
    return ps.particles();
  };
  const std::vector<Particle> a = simulate(7), b = simulate(7), c = simulate(8);
  // Equal sizes and a non-empty result are asserted first, since the loop indexes both lists and
  // front() needs an element.
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].startSize, b[i].startSize);
  }
  EXPECT_NE(a.front().position, c.front().position);
}

// One emission setup with the time and frame rate to run it at; expected is the total emitted over
// the whole run.
struct EmissionCase {
  const char* name;
  float rate;
  std::vector<ParticleBurst> bursts;
  bool looping;
  float duration;
  float runSeconds;
  float fps;
  long long expected;
};

class ParticleEmission : public ::testing::TestWithParam<EmissionCase> {};

TEST_P(ParticleEmission, EmitsTheExpectedCount) {
  const EmissionCase& c = GetParam();
  ParticleSettings s = LongLived();
  s.rateOverTime = c.rate;
  s.bursts = c.bursts;
  s.looping = c.looping;
  s.duration = c.duration;
  TestRandom rng(1);
  ParticleSystem ps(s);
  ps.Play();
  Step(ps, c.runSeconds, c.fps, rng.Source());
  EXPECT_EQ(ps.emittedCount(), c.expected);
  // The longest run is 3 seconds against a lifetime of 100, so the living particles must match the
  // total.
  EXPECT_EQ(static_cast<long long>(ps.particles().size()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ParticleSystem, ParticleEmission,
    ::testing::Values(
        EmissionCase{"rate_over_one_cycle", 10.0f, {}, false, 1.0f, 1.0f, 60.0f, 10},
        EmissionCase{"rate_stops_after_duration", 10.0f, {}, false, 1.0f, 3.0f, 60.0f, 10},
        EmissionCase{"rate_independent_of_frame_rate", 10.0f, {}, false, 1.0f, 3.0f, 7.0f, 10},
        EmissionCase{"half_a_cycle", 10.0f, {}, false, 1.0f, 0.5f, 30.0f, 5},
        EmissionCase{"looping_keeps_emitting", 10.0f, {}, true, 1.0f, 2.5f, 60.0f, 25},
        EmissionCase{"burst_at_start", 0.0f, {{0.0f, 30}}, false, 1.0f, 1.0f / 60.0f, 60.0f, 30},
        EmissionCase{"burst_later_in_cycle", 0.0f, {{0.5f, 12}}, false, 1.0f, 0.45f, 60.0f, 0},
        EmissionCase{"burst_repeats", 0.0f, {{0.1f, 5, 3, 0.2f}}, false, 1.0f, 1.0f, 60.0f, 15},
        EmissionCase{"looping_burst_each_cycle", 0.0f, {{0.0f, 4}}, true, 0.5f, 2.0f, 60.0f, 16},
        EmissionCase{"burst_and_rate", 20.0f, {{0.0f, 8}}, false, 0.5f, 1.0f, 60.0f, 18}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleSystem, StopEndsEmissionAndLetsParticlesFinish) {
  ParticleSettings s = LongLived();
  s.rateOverTime = 10.0f;
  s.startLifetime = 1.0f;
  s.looping = true;
  TestRandom rng(3);
  ParticleSystem ps(s);
  ps.Play();
  Step(ps, 0.5f, 60.0f, rng.Source());
  ps.Stop();
  EXPECT_FALSE(ps.IsEmitting());
  EXPECT_EQ(ps.emittedCount(), 5);
  Step(ps, 0.5f, 60.0f, rng.Source());
  EXPECT_EQ(ps.emittedCount(), 5);
  EXPECT_TRUE(ps.IsAlive());  // the last ones are still in the air
  // This brings the time to 1.6 seconds. The last particle was emitted by 0.5 and lives for 1
  // second, so it is gone by about 1.5.
  Step(ps, 0.6f, 60.0f, rng.Source());
  EXPECT_TRUE(ps.particles().empty());
  EXPECT_FALSE(ps.IsAlive());
  // Play starts a fresh cycle.
  ps.Play();
  Step(ps, 0.5f, 60.0f, rng.Source());
  // The count runs on across Play: 5 from the first run and 5 from the second.
  EXPECT_EQ(ps.emittedCount(), 10);
}

TEST(ParticleSystem, NonLoopingSystemEndsAfterItsDuration) {
  ParticleSettings s = LongLived();
  s.startLifetime = 0.3f;
  s.rateOverTime = 10.0f;
  s.duration = 1.0f;
  TestRandom rng(3);
  ParticleSystem ps(s);
  ps.Play();
  // The steps end at 0.99 and 1.01 seconds, on either side of the 1 second duration. The last one
  // reaches 1.41, past the 1.3 at which a particle born at the very end would die.
  Step(ps, 0.99f, 100.0f, rng.Source());
  EXPECT_TRUE(ps.IsEmitting());
  Step(ps, 0.02f, 100.0f, rng.Source());
  EXPECT_FALSE(ps.IsEmitting());
  Step(ps, 0.4f, 100.0f, rng.Source());
  EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystem, MaxParticlesCapsTheLivingCount) {
  ParticleSettings s = LongLived();
  s.bursts = {{0.0f, 500}};
  s.maxParticles = 64;
  TestRandom rng(5);
  ParticleSystem ps(s);
  ps.Play();
  Step(ps, 0.1f, 60.0f, rng.Source());
  // None of the 500 dies within 0.1 seconds, so the cap alone holds the count at 64.
  EXPECT_EQ(ps.particles().size(), 64u);
}

TEST(ParticleSystem, GravityAndSimulationSpace) {
  ParticleSettings s = LongLived();
  s.bursts = {{0.0f, 1}};
  s.startSpeed = 0.0f;
  s.shape.type = EmitterShape::Point;
  s.gravity = {0.0f, -10.0f, 0.0f};
  for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
    s.space = space;
    TestRandom rng(9);
    ParticleSystem ps(s);
    ps.Play();
    const Mat4 start = glm::translate(Mat4(1.0f), Vec3(5.0f, 0.0f, 0.0f));
    // This tiny step sets off the burst at time 0 while the emitter is still at its starting
    // place, and is too short for gravity to matter.
    ps.Update(0.001f, start, rng.Source());
    // The emitter moves away; world particles stay behind, local ones come along.
    const Mat4 moved = glm::translate(Mat4(1.0f), Vec3(5.0f, 0.0f, 3.0f));
    Step(ps, 1.0f, 100.0f, rng.Source(), moved);
    ASSERT_EQ(ps.particles().size(), 1u);
    const Particle& p = ps.particles()[0];
    // World particles store world positions, while local ones must go through the emitter's
    // current matrix, which is what carries them to z = 3.
    const Vec3 world = space == SimulationSpace::World ? p.position : Vec3(moved * Vec4(p.position, 1.0f));
    EXPECT_NEAR(world.x, 5.0f, 1e-4f);
    EXPECT_NEAR(world.z, space == SimulationSpace::World ? 0.0f : 3.0f, 1e-4f);
    EXPECT_NEAR(world.y, -5.0f, 0.15f);  // half g t squared, within the integrator's step error
  }
}

TEST(ParticleSystem, SizeAndColourFollowTheirCurvesOverLife) {
  ParticleSettings s = LongLived();
  s.startLifetime = 2.0f;
  s.startSize = 0.5f;
  s.bursts = {{0.0f, 1}};
  s.sizeOverLifetime = FloatCurve::Linear(1.0f, 0.0f);
  s.colorOverLifetime = ColorGradient::Linear(Color(1.0f), Color(1.0f, 0.0f, 0.0f, 0.0f));
  TestRandom rng(2);
  ParticleSystem ps(s);
  ps.Play();
  // 50 steps of 1/50 second bring the particle to half of its 2 second life, so the size is 0.5 *
  // 0.5 = 0.25 and green and alpha are halfway from 1 to 0.
  Step(ps, 1.0f, 50.0f, rng.Source());
  ASSERT_EQ(ps.particles().size(), 1u);
  const Particle& p = ps.particles()[0];
  EXPECT_NEAR(ps.SizeOf(p), 0.25f, 1e-3f);
  const Color c = ps.ColorOf(p);
  EXPECT_NEAR(c.r, 1.0f, 1e-3f);
  EXPECT_NEAR(c.g, 0.5f, 1e-3f);
  EXPECT_NEAR(c.a, 0.5f, 1e-3f);
}

TEST(ParticleSystem, DyingParticlesSetOffTheirDeathBurst) {
  auto sparks = std::make_shared<ParticleSettings>();
  sparks->startLifetime = 5.0f;
  sparks->shape.type = EmitterShape::Sphere;
  ParticleSettings rockets = LongLived();
  rockets.startLifetime = 0.5f;
  rockets.bursts = {{0.0f, 3}};
  // Giving both ends the same colour leaves the random choice between them no effect, so the
  // inherited colour is known.
  rockets.startColorA = rockets.startColorB = Color(0.2f, 0.9f, 0.3f, 1.0f);
  rockets.deathBurst = sparks;
  rockets.deathBurstCount = 12;
  rockets.deathBurstInheritsColor = true;
  TestRandom rng(11);
  ParticleSystem ps(rockets);
  ps.Play();
  Step(ps, 0.4f, 60.0f, rng.Source());
  // The burst's system exists before any rocket has died, and stays empty until then.
  ASSERT_NE(ps.deathBurstSystem(), nullptr);
  EXPECT_TRUE(ps.deathBurstSystem()->particles().empty());
  Step(ps, 0.2f, 60.0f, rng.Source());
  EXPECT_TRUE(ps.particles().empty());
  // All three rockets pass their 0.5 second lifetime in this step, and 3 * 12 = 36 sparks appear,
  // with 5 seconds to live.
  ASSERT_EQ(ps.deathBurstSystem()->particles().size(), 36u);
  const Color inherited = ps.deathBurstSystem()->particles()[0].startColor;
  EXPECT_NEAR(inherited.g, 0.9f, 1e-5f);
  EXPECT_NEAR(inherited.b, 0.3f, 1e-5f);
  EXPECT_TRUE(ps.IsAlive());  // the sparks keep it alive
}

}  // namespace
}  // namespace engine
