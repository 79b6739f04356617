/*
 * Runs the emitter component inside an Engine, driving it by frames and by switching its object on
 * and off. Some tests write a JSON template to a temporary folder and instantiate it, to check how
 * content fields become settings and how bad fields are reported. The others add the component in
 * code, pass it settings and then read the particles of its underlying system. Expected counts
 * follow from rate times simulated time, with some tolerance.
 */
#include "engine/render/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// With this step 30 frames make half a second.
constexpr float kFrame = 1.0f / 60.0f;

// A content folder with one template holding the given emitter fields.
std::filesystem::path EmitterTemplate(const std::string& fields) {
  const std::filesystem::path dir = testing_support::MakeTempDir();
  // An ofstream does not create missing folders, so the directory has to exist first.
  std::filesystem::create_directories(dir / "templates");
  // The fields are spliced in after the type, so callers pass bare members separated by commas,
  // without outer braces or a trailing comma. The temporary stream closes at the end of this
  // statement, so the file is complete when the path is returned.
  std::ofstream(dir / "templates" / "Emitter.json")
      << R"({"name": "Emitter", "components": [{"type": "ParticleEmitter", )" << fields << "}]}";
  return dir;
}

TEST(ParticleEmitter, ContentFieldsBecomeTheSettings) {
  SetVerboseLog(false);
  Engine engine;
  engine.SetAssets(std::make_unique<Assets>(engine, std::vector<std::filesystem::path>{EmitterTemplate(R"(
      "space": "World", "duration": 2, "looping": false, "rateOverTime": 0, "maxParticles": 50,
      "bursts": [{"time": 0.5, "count": 12, "cycles": 2, "interval": 0.25}],
      "startLifetime": [1, 2], "startSpeed": 3, "startSize": [0.1, 0.4],
      "startColor": ["#ff0000", "#0000ff80"], "gravity": [0, -9, 0], "drag": 0.5,
      "shape": "Sphere", "radius": 2, "angle": 90, "fromSurface": true,
      "sizeOverLifetime": [[0, 1], [1, 0]], "colorOverLifetime": [[0, "#ffffff"], [1, "#ffffff00"]],
      "blend": "Alpha", "softness": 0.3, "velocityStretch": 0.05, "playOnAwake": false,
      "deathBurst": {"startSpeed": 6, "startLifetime": 0.5, "palette": ["#ffff00", "#00ffff"]},
      "deathBurstCount": 8)")}));
  engine.StartEmptyScene("Test");
  SceneObject* o = engine.Instantiate("Emitter");
  // The lines below dereference the object, so a template that fails to load must end the test
  // here.
  ASSERT_NE(o, nullptr);
  const ParticleEmitter& e = *o->GetComponent<ParticleEmitter>();
  const ParticleSettings& s = e.settings();
  EXPECT_EQ(s.space, SimulationSpace::World);
  EXPECT_FALSE(s.looping);
  EXPECT_EQ(s.maxParticles, 50);
  ASSERT_EQ(s.bursts.size(), 1u);
  EXPECT_EQ(s.bursts[0].count, 12);
  EXPECT_EQ(s.bursts[0].cycles, 2);
  EXPECT_FLOAT_EQ(s.startLifetime.max, 2.0f);
  // A single number sets both ends of a range, while a pair such as startLifetime's [1, 2] sets
  // them separately.
  EXPECT_FLOAT_EQ(s.startSpeed.min, 3.0f);
  EXPECT_FLOAT_EQ(s.startSpeed.max, 3.0f);
  EXPECT_EQ(s.startColorA, Color(1, 0, 0, 1));
  // The last two hex digits are alpha: 80 is 128, or about 0.502.
  EXPECT_NEAR(s.startColorB.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(s.shape.type, EmitterShape::Sphere);
  // Content gives the angle in degrees and the settings hold radians, so 90 becomes about 1.571.
  EXPECT_NEAR(s.shape.angle, glm::radians(90.0f), 1e-6f);
  // Halfway between the keys [0, 1] and [1, 0] linear interpolation gives 0.5.
  EXPECT_FLOAT_EQ(s.sizeOverLifetime.Evaluate(0.5f, 1.0f), 0.5f);
  EXPECT_FLOAT_EQ(s.colorOverLifetime.Evaluate(1.0f, Color(1.0f)).a, 0.0f);
  EXPECT_EQ(s.blend, BlendMode::Alpha);
  EXPECT_FLOAT_EQ(s.velocityStretch, 0.05f);
  ASSERT_NE(s.deathBurst, nullptr);
  EXPECT_EQ(s.deathBurst->startPalette.size(), 2u);
  EXPECT_EQ(s.deathBurstCount, 8);
  EXPECT_FALSE(e.isPlaying()) << "playOnAwake false";
}

TEST(ParticleEmitter, BadFieldsNameTheFile) {
  SetVerboseLog(false);
  // The cases are a value of the wrong type, an unknown shape name, and an unknown key inside
  // deathBurst and inside a burst, so nested objects are checked as strictly as the top level.
  for (const char* fields : {R"("startSize": "big")", R"("shape": "Donut")", R"("deathBurst": {"colour": 1})",
                             R"("bursts": [{"time": 1, "often": 2}])"}) {
    Engine engine;
    engine.SetAssets(std::make_unique<Assets>(engine, std::vector<std::filesystem::path>{EmitterTemplate(fields)}));
    engine.StartEmptyScene("Test");
    // The error log outlives the engine of one case, so it is emptied first to make back() belong
    // to this Instantiate, and again afterwards to leave nothing for later checks.
    ClearLoggedErrors();
    EXPECT_EQ(engine.Instantiate("Emitter"), nullptr) << fields;
    ASSERT_FALSE(LoggedErrors().empty()) << fields;
    EXPECT_NE(LoggedErrors().back().find("Emitter.json"), std::string::npos) << LoggedErrors().back();
    ClearLoggedErrors();
  }
}

TEST(ParticleEmitter, PlaysOnAwakeAndClearsWhenItsObjectGoesInactive) {
  SetVerboseLog(false);
  Engine engine;
  engine.StartEmptyScene("Test");
  SceneObject& o = engine.CreateObject("Rain");
  ParticleEmitter& e = o.AddComponent<ParticleEmitter>();
  ParticleSettings s;
  s.rateOverTime = 100.0f;
  s.startLifetime = 10.0f;
  e.SetSettings(s);
  EXPECT_TRUE(e.isPlaying());
  for (int i = 0; i < 30; ++i) engine.RunFrame(kFrame);
  // 100 per second for 0.5 seconds is 50, and with a lifetime of 10 seconds none has died yet.
  EXPECT_NEAR(static_cast<float>(e.system().particles().size()), 50.0f, 2.0f);

  o.SetActive(false);
  EXPECT_FALSE(e.isAlive()) << "an inactive emitter keeps nothing to show later";
  o.SetActive(true);
  EXPECT_TRUE(e.isPlaying()) << "play on awake again";
  // Ten frames emit about 16 particles, which gives Stop something to leave alive.
  for (int i = 0; i < 10; ++i) engine.RunFrame(kFrame);
  e.Stop();
  engine.RunFrame(kFrame);
  EXPECT_FALSE(e.isPlaying());
  EXPECT_TRUE(e.isAlive()) << "stopping lets the particles out live on";
}

// Only drawing sees particles: a run that will never draw skips them, and the game's own random sequence is
// the same either way.
TEST(ParticleEmitter, ARunThatNeverDrawsLeavesThemUnsimulated) {
  SetVerboseLog(false);
  for (const bool neverDraws : {false, true}) {
    SCOPED_TRACE(neverDraws ? "never draws" : "draws");
    Engine engine;
    engine.AddSystem(std::make_unique<RenderSystem>());
    if (neverDraws) engine.system<RenderSystem>()->SetNeverDraws();
    // Seeding comes before the scene and its frames, so a number drawn by any of them would show
    // in the comparison at the end.
    engine.random().Seed(7);
    engine.StartEmptyScene("Test");
    ParticleEmitter& e = engine.CreateObject("Rain").AddComponent<ParticleEmitter>();
    ParticleSettings s;
    s.rateOverTime = 100.0f;
    s.startLifetime = 10.0f;
    e.SetSettings(s);
    for (int i = 0; i < 30; ++i) engine.RunFrame(kFrame);
    EXPECT_EQ(e.system().particles().empty(), neverDraws);
    // The engine's next value must equal the first one of a fresh generator with the same seed,
    // which means 30 frames of emitting took nothing from the game's sequence.
    EXPECT_EQ(engine.random().Value(), [] { Random r; r.Seed(7); return r.Value(); }());
  }
}

TEST(ParticleEmitter, WorldParticlesStayLocalOnesMoveWithTheEmitter) {
  SetVerboseLog(false);
  Engine engine;
  engine.StartEmptyScene("Test");
  ParticleSettings s;
  s.rateOverTime = 0.0f;
  s.startSpeed = 0.0f;
  s.startLifetime = 10.0f;
  s.shape.type = EmitterShape::Point;
  ParticleEmitter* emitters[2];
  for (int i = 0; i < 2; ++i) {
    SceneObject& o = engine.CreateObject(i == 0 ? "World" : "Local");
    emitters[i] = &o.AddComponent<ParticleEmitter>();
    s.space = i == 0 ? SimulationSpace::World : SimulationSpace::Local;
    emitters[i]->SetSettings(s);
    // Emitting comes before the move, so both particles are born with the emitter at the origin.
    // Zero rate and speed leave the move as the difference to be seen.
    emitters[i]->Emit(1);
    o.transform().SetPosition({5, 0, 0});
  }
  engine.RunFrame(kFrame);
  EXPECT_EQ(emitters[0]->system().particles()[0].position, Vec3(0.0f)) << "world: where it was emitted";
  // Local particles are kept relative to the emitter, so they are drawn at its new place.
  EXPECT_EQ(emitters[1]->system().particles()[0].position, Vec3(0.0f));
  EXPECT_EQ(emitters[1]->transform().TransformPoint(emitters[1]->system().particles()[0].position), Vec3(5, 0, 0));
}

TEST(ParticleEmitter, PrewarmStartsAsIfItHadRunACycle) {
  SetVerboseLog(false);
  Engine engine;
  engine.StartEmptyScene("Test");
  SceneObject& o = engine.CreateObject("Dust");
  // The object stays inactive during setup, so that activating it starts play with the settings
  // and prewarm already in place.
  o.SetActive(false);
  ParticleEmitter& e = o.AddComponent<ParticleEmitter>();
  ParticleSettings s;
  s.rateOverTime = 40.0f;
  s.duration = 2.0f;
  s.startLifetime = 5.0f;
  e.SetSettings(s);
  // Prewarm is set through the registered field setter, as a content field would be, with an error
  // handler that does nothing.
  const auto* type = ComponentRegistry::Instance().Find("ParticleEmitter");
  const FieldContext ctx("test", [](auto) {});
  (*type->FindField("prewarm"))(e, true, ctx);
  o.SetActive(true);
  // 40 per second over the 2 second cycle is 80. No frame has run, and the 5 second lifetime means
  // none of them has expired.
  EXPECT_NEAR(static_cast<float>(e.system().particles().size()), 80.0f, 3.0f);
}

}  // namespace
}  // namespace engine
