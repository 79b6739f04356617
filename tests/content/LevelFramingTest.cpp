// What a player sees when a level begins: no pick-up waits under the HUD's top bar, where it could not be seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/LevelWorld.h"
#include "engine/render/Camera.h"
#include "game/pieces/AbstractCollectible.h"
#include "game/player/MainCamera.h"

namespace {

using game::GameData;

// The top bar of the HUD, in reference units of the 1280-unit-high screen.
constexpr float TOP_BAR = 150.0f;

TEST(LevelFraming, NoPickUpStartsUnderTheTopBar) {
  for (const game::LevelVO& level : GameData::levelVOs()) {
    SCOPED_TRACE(level.levelId());
    testing_support::LevelWorld world(false);
    ASSERT_TRUE(world.engine.LoadSceneNow(level.levelId()));
    world.Run(0.9);  // the camera has settled on the ball, which waits at the start until the name hides
    const engine::SceneObject* cameraObject = world.engine.Find(game::MainCamera::NAME);
    ASSERT_NE(cameraObject, nullptr);
    const engine::Camera* camera = cameraObject->GetComponent<game::MainCamera>()->camera();
    ASSERT_NE(camera, nullptr);
    const float barBottom = 1.0f - TOP_BAR / world.screen.size.y;
    std::vector<std::string> hidden;
    for (const auto& object : world.engine.objects()) {
      if (!object->GetComponent<game::AbstractCollectible>() || !object->activeInHierarchy()) continue;
      const engine::Vec3 p = object->transform().position();
      const engine::Vec3 v = camera->WorldToViewportPoint(p);
      if (v.x >= 0.0f && v.x <= 1.0f && v.y > barBottom && v.y <= 1.0f)
        hidden.push_back(object->name() + " at (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")");
    }
    EXPECT_TRUE(hidden.empty()) << ::testing::PrintToString(hidden);
  }
}

}  // namespace
