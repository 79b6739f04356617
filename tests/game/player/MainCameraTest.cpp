// The main camera: following the ball, zoom timing, weather switching, and its lifetime on the bus.
#include "game/player/MainCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/core/EventManager.h"
#include "game/core/GameData.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts physics steps, so following can be checked per step whatever the frame length.
class StepCounter : public engine::Component {
 public:
  void FixedUpdate() override { ++steps; }
  int steps = 0;
};

class MainCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetVerboseLog(false);
    GameData::ResetAllForTests();
    engine.SetAssets(std::make_unique<engine::Assets>(
        engine, std::vector<std::filesystem::path>{testing_support::FixturePath("content"),
                                                   std::filesystem::path(TILTSCAPE_BUILD_DIR) / "content"}));
    engine.assets().LoadLayers();
    engine.AddSystem(std::make_unique<engine::RenderSystem>());
    engine::ui::UiSystem::Install(engine);  // the top bar the camera frames the ball below
    engine.StartEmptyScene("Test");
    player = &engine.CreateObject("Player");
    player->transform().SetPosition({4.0f, 0.5f, -2.0f});
    counter = &player->AddComponent<StepCounter>();
    engine::SceneObject* created = engine.Instantiate("MainCamera");
    ASSERT_NE(created, nullptr);
    camera = created->GetComponent<MainCamera>();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->camera(), nullptr);
  }
  void TearDown() override { GameData::ResetAllForTests(); }

  void Level(int index, float size) {
    GameData::lastLevelInd = index;
    camera->Reset(size);
  }
  float Size() const { return camera->camera()->orthographicSize(); }
  void RunSeconds(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) engine.RunFrame(kFrame);
  }
  engine::SceneObject& Child(const char* name) { return camera->transform().Find(name)->object(); }
  engine::ParticleEmitter& Emitter(const char* name) { return *Child(name).GetComponent<engine::ParticleEmitter>(); }

  engine::Engine engine;
  engine::SceneObject* player = nullptr;
  StepCounter* counter = nullptr;
  MainCamera* camera = nullptr;
};

TEST_F(MainCameraTest, TakesItsNameOffsetAndPersistence) {
  EXPECT_EQ(camera->object().name(), "MainCamera");
  EXPECT_TRUE(camera->object().persistent());
  EXPECT_EQ(camera->startPosition(), camera->transform().localPosition());
  EXPECT_GT(camera->startPosition().y, 5.0f) << "the template sets the camera above and behind the ball";
  EXPECT_LT(camera->startPosition().z, 0.0f);
  // It looks down at the ball: the ball lies on its forward axis.
  const engine::Vec3 toBall = glm::normalize(-camera->startPosition());
  EXPECT_GT(glm::dot(camera->transform().forward(), toBall), 0.999f);
}

TEST_F(MainCameraTest, ResetSnapsToTheBallAndFollowingCovers15PercentPerPhysicsStep) {
  Level(0, 10.0f);
  const engine::Vec3 offset = camera->followOffset();
  EXPECT_EQ(camera->transform().position(), player->transform().position() + offset);
  EXPECT_FLOAT_EQ(Size(), 10.0f);

  const engine::Vec3 start = camera->transform().position();
  player->transform().SetPosition(player->transform().position() + engine::Vec3(10.0f, 0.0f, -6.0f));
  const engine::Vec3 target = player->transform().position() + offset;
  const int before = counter->steps;
  RunSeconds(0.5f);
  const int steps = counter->steps - before;
  ASSERT_GT(steps, 20);
  const engine::Vec3 expected = target + (start - target) * std::pow(0.85f, static_cast<float>(steps));
  EXPECT_NEAR(glm::length(camera->transform().position() - expected), 0.0f, 1e-3f) << steps << " steps";
  EXPECT_GT(glm::length(camera->transform().position() - target), 1e-3f) << "it trails the ball";
}

// The top bar covers the top 150 interface units of the safe area; the interface fits the 720 x 1280
// reference screen inside it. On every shape the ball sits in the middle of what the safe area leaves
// below the bar, and the reference width stays in view, at the start size as after a zoom.
TEST_F(MainCameraTest, FramesTheBallBelowTheTopBarOnEveryScreenShape) {
  struct Shape {
    engine::Vec2 size, safeMin, safeMax;
  };
  const Shape shapes[] = {{{720, 1280}, {0, 0}, {720, 1280}},
                          {{1080, 2340}, {0, 0}, {1080, 2340}},
                          {{750, 1334}, {0, 0}, {750, 1334}},
                          {{1280, 720}, {0, 0}, {1280, 720}},
                          {{1080, 2400}, {0, 110}, {1080, 2340}}};  // a notch above, a home bar below
  for (const Shape& shape : shapes) {
    engine::Screen screen;
    screen.size = shape.size;
    screen.safeAreaMin = shape.safeMin;
    screen.safeAreaMax = shape.safeMax;
    engine.Provide<engine::Screen>(&screen);
    const engine::Vec2 safe = shape.safeMax - shape.safeMin;
    const float unitPixels = std::min(safe.x / 720.0f, safe.y / 1280.0f);
    const float freeMiddle = 0.5f * (shape.safeMin.y + 150.0f * unitPixels + shape.safeMax.y);  // from the top
    for (float size : {15.0f, 9.0f}) {
      SCOPED_TRACE(testing::Message() << shape.size.x << "x" << shape.size.y << " size " << size);
      Level(1, 15.0f);
      camera->camera()->SetOrthographicSize(size);
      RunSeconds(1.0f);  // the follow settles on the new framing
      const engine::Vec3 v = camera->camera()->WorldToViewportPoint(player->transform().position());
      EXPECT_NEAR(v.x, 0.5f, 1e-3f);
      // The authored offset points within a few hundredths of a unit of the ball, hence the tolerance.
      EXPECT_NEAR(v.y, 1.0f - freeMiddle / shape.size.y, 3e-3f);
      const engine::Vec3 left = camera->camera()->ViewportToWorldPoint({0.0f, 0.5f, 30.0f});
      const engine::Vec3 right = camera->camera()->ViewportToWorldPoint({1.0f, 0.5f, 30.0f});
      EXPECT_GE(glm::length(right - left), size * 2.0f * 720.0f / 1280.0f - 1e-3f);
    }
  }
  engine.Provide<engine::Screen>(nullptr);
}

TEST_F(MainCameraTest, StopsFollowingOnGameOverUntilTheNextReset) {
  Level(0, 10.0f);
  GameData::gameOver = true;
  const engine::Vec3 held = camera->transform().position();
  player->transform().SetPosition({-20.0f, 0.5f, 30.0f});
  RunSeconds(0.5f);
  EXPECT_EQ(camera->transform().position(), held);

  GameData::gameOver = false;
  Level(0, 10.0f);
  EXPECT_EQ(camera->transform().position(), player->transform().position() + camera->followOffset());
}

TEST_F(MainCameraTest, ZoomAreaTakesAboutOneSecondWithoutAFinalAssignment) {
  Level(1, 15.0f);
  EventManager& events = EventManager::Instance();
  events.Dispatch(events.OnZoomAreaEnter, 5.0f);
  RunSeconds(0.5f);
  EXPECT_LT(Size(), 14.0f);
  EXPECT_GT(Size(), 11.0f) << "still on the way after half a second";
  RunSeconds(0.5f);
  EXPECT_NEAR(Size(), 10.0f, 0.02f);
  EXPECT_NE(Size(), 10.0f) << "the size stays at the last value computed below t = 1";
  EXPECT_LT(Size(), 10.02f);
  RunSeconds(0.1f);
  EXPECT_FALSE(camera->zooming());
  const float settled = Size();
  RunSeconds(0.5f);
  EXPECT_EQ(Size(), settled);

  events.Dispatch(events.OnZoomAreaExit);
  RunSeconds(1.05f);
  EXPECT_NEAR(Size(), 15.0f, 0.02f);
}

TEST_F(MainCameraTest, ANewZoomRestartsFromTheCurrentSize) {
  Level(1, 15.0f);
  EventManager& events = EventManager::Instance();
  events.Dispatch(events.OnZoomAreaEnter, 5.0f);
  RunSeconds(0.6f);
  const float reached = Size();
  ASSERT_LT(reached, 12.0f);
  events.Dispatch(events.OnZoomAreaEnter, 2.0f);  // a second area: target 13
  EXPECT_NEAR(Size(), reached, 3e-3f) << "the new zoom starts where the old one stopped";
  RunSeconds(0.3f);
  EXPECT_GT(Size(), reached);
  RunSeconds(0.8f);
  EXPECT_NEAR(Size(), 13.0f, 0.02f);
}

TEST_F(MainCameraTest, LifeLostZoomsBackAndGameOverZoomsToFive) {
  Level(1, 15.0f);
  EventManager& events = EventManager::Instance();
  events.Dispatch(events.OnZoomAreaEnter, 5.0f);
  RunSeconds(1.1f);
  events.Dispatch(events.OnPlayerLifeLost);
  RunSeconds(1.1f);
  EXPECT_NEAR(Size(), 15.0f, 0.02f);
  events.Dispatch(events.OnGameOver, GameData::GAME_OVER_REASON::TIME_UP);
  RunSeconds(1.1f);
  EXPECT_NEAR(Size(), 5.0f, 0.02f);
}

TEST_F(MainCameraTest, WeatherFollowsTheLevel) {
  struct Case {
    int levelIndex;  // in the level table
    bool rain, dust;
  };
  // Level 1 rains, level 3 is dusty, level 0 is clear; each level start replaces the last one's weather.
  const Case cases[] = {{1, true, false}, {0, false, false}, {3, false, true}, {1, true, false}, {3, false, true},
                        {0, false, false}};
  for (const Case& c : cases) {
    Level(c.levelIndex, 10.0f);
    RunSeconds(0.1f);
    SCOPED_TRACE("level " + std::to_string(c.levelIndex));
    EXPECT_EQ(Child("WorldRain").activeSelf(), c.rain);
    EXPECT_EQ(Child("ScreenRain").activeSelf(), c.rain);
    EXPECT_EQ(Emitter("WorldRain").isPlaying(), c.rain);
    EXPECT_EQ(Emitter("ScreenRain").isPlaying(), c.rain);
    EXPECT_EQ(Child("WorldDust").activeSelf(), c.dust);
    EXPECT_EQ(Emitter("WorldDust").isPlaying(), c.dust);
    if (c.rain) {
      EXPECT_GT(Emitter("WorldRain").system().particles().size(), 100u);
    }
    if (!c.rain && !c.dust) {
      EXPECT_FALSE(Emitter("WorldRain").isAlive()) << "no rain left over from the last level";
      EXPECT_FALSE(Emitter("ScreenRain").isAlive());
      EXPECT_FALSE(Emitter("WorldDust").isAlive());
    }
  }
}

// Rain and dust fill the whole view: a volume smaller than what a screen shape shows is stretched to it,
// while the reference view at the usual size keeps the volumes as authored.
TEST_F(MainCameraTest, WeatherVolumesCoverTheViewOnEveryScreenShape) {
  struct Case {
    engine::Vec2 screen;
    float size;
  };
  const Case cases[] = {{{720, 1280}, 15.0f}, {{1080, 2340}, 20.0f}, {{750, 1334}, 20.0f}, {{1280, 720}, 10.0f},
                        {{1280, 720}, 20.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " size " << c.size);
    engine::Screen screen;
    screen.size = c.screen;
    screen.safeAreaMax = c.screen;
    engine.Provide<engine::Screen>(&screen);
    Level(1, c.size);
    RunSeconds(0.05f);
    engine::Camera& view = *camera->camera();
    auto across = [&](const engine::Vec3& a, const engine::Vec3& b) {
      return glm::length(view.ViewportToWorldPoint(b) - view.ViewportToWorldPoint(a));
    };
    const float width = across({0, 0.5f, 30}, {1, 0.5f, 30});
    const float height = across({0.5f, 0, 30}, {0.5f, 1, 30});
    for (const char* part : {"WorldRain", "WorldDust", "ScreenRain"}) {
      const engine::Vec3 box = Emitter(part).settings().shape.boxSize * Child(part).transform().localScale();
      EXPECT_GE(box.x, width) << part;
      // The lens volume spans the view's height; the world ones more, as the ground seen is longer still.
      EXPECT_GE(std::string(part) == "ScreenRain" ? box.y : box.z, height) << part;
      if (c.screen.x == 720.0f) {
        EXPECT_EQ(Child(part).transform().localScale(), engine::Vec3(1.0f)) << part;
      }
    }
  }
  engine.Provide<engine::Screen>(nullptr);
}

TEST_F(MainCameraTest, GoesWithTheLevelsAndLeavesNoSubscriptionBehind) {
  for (auto raise : {+[](EventManager& e) { e.Dispatch(e.OnBackToStartScreen); },
                     +[](EventManager& e) { e.Dispatch(e.OnLoadingEndGame); }}) {
    engine::SceneObject* created = engine.Instantiate("MainCamera");
    ASSERT_NE(created, nullptr);
    MainCamera* c = created->GetComponent<MainCamera>();
    EXPECT_EQ(EventManager::Instance().SubscriptionsOf(c), 6u);
    engine::Ref<engine::SceneObject> ref(created);
    raise(EventManager::Instance());
    engine.RunFrame(kFrame);
    EXPECT_FALSE(ref) << "destroyed at the end of the frame";
    EXPECT_EQ(EventManager::Instance().SubscriptionsOf(c), 0u);
  }
}

}  // namespace
}  // namespace game
