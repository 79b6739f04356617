// The ball's feel, as documented in its template: speeds from rest under a held tilt on flat ground and
// rolling down a 20-degree ramp. A change of the ball's tuning or of the physics shows up here.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "../../support/BallWorld.h"
#include "engine/physics/BoxCollider.h"

namespace {

using engine::Vec3;
using testing_support::BallWorld;
using testing_support::Tilted;

struct Speeds {
  float after1, after3;
};

// Builds a floor (tilted by `slope` degrees about x, on `layer`), puts the ball on it at rest, starts play
// and holds `tilt` (g, sideways); the speeds are those 1 s and 3 s after the tilt (or, on a ramp, the
// release).
Speeds Measure(float slope, const char* layer, float tilt) {
  BallWorld world;
  world.engine.StartEmptyScene("Tuning");
  const engine::Quat turn = glm::angleAxis(glm::radians(slope), Vec3(1, 0, 0));
  engine::SceneObject& floor = world.engine.CreateObject("Floor");
  floor.SetLayer(*world.engine.layers().Find(layer));
  floor.transform().SetRotation(turn);
  floor.transform().SetPosition(turn * Vec3(0, -0.5f, 0));
  floor.AddComponent<engine::BoxCollider>().SetSize(Vec3(2000, 1, 2000));
  world.engine.CreateObject("DeathPlane").transform().SetPosition(Vec3(0, -1000, 0));
  engine::SceneObject* ball = world.engine.Instantiate("Objects/Player");
  game::Player& player = *ball->GetComponent<game::Player>();
  const float radius = 0.75f;
  player.Reset(turn * Vec3(-900 * (slope == 0.0f), radius, -900 * (slope != 0.0f)));
  world.Raise(game::EventManager::Instance().OnLevelNameHiding);  // calibrates flat and unlocks
  if (slope == 0.0f) world.Run(0.5);  // settle on the floor; on the ramp the roll starts at once
  world.tilt.Set(Tilted(tilt, 0.0f));
  world.Run(1.0);
  const float after1 = glm::length(player.rb()->velocity());
  world.Run(2.0);
  return {after1, glm::length(player.rb()->velocity())};
}

TEST(BallTuning, SpeedsUnderAHeldTiltAndOnARamp) {
  struct Case {
    float slope;
    const char* layer;
    float tilt;
    Speeds documented;
  };
  const Case cases[] = {
      {0, "Default", 0.1f, {5.5f, 5.6f}},
      {0, "Default", 0.3f, {10.5f, 17.5f}},
      {0, "Default", 0.5f, {24.7f, 47.8f}},
      {20, "Ramps", 0.0f, {3.6f, 10.8f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slope << " degrees, tilt " << c.tilt << " g");
    const Speeds measured = Measure(c.slope, c.layer, c.tilt);
    EXPECT_NEAR(measured.after1, c.documented.after1, 0.05f * c.documented.after1);
    EXPECT_NEAR(measured.after3, c.documented.after3, 0.05f * c.documented.after3);
  }
}

}  // namespace
