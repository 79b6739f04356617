// Visibility notifications from bounds against cameras (no GL), and a rendered frame checked by pixel.
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "game/core/GameData.h"
#include "game/player/BackgroundCamera.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class VisibilityProbe : public Component {
 public:
  void OnBecameVisible() override { calls.push_back("visible"); }
  void OnBecameInvisible() override { calls.push_back("invisible"); }
  std::vector<std::string> calls;
};

class VisibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetVerboseLog(false);
    render = &engine.AddSystem(std::make_unique<RenderSystem>());
    engine.StartEmptyScene("Test");
    // Looking along +Z from the origin; size 5 on a portrait screen sees x within about +-2.8.
    SceneObject& eye = engine.CreateObject("Eye");
    camera = &eye.AddComponent<Camera>();
    camera->SetOrthographicSize(5.0f);
  }
  SceneObject& Drawn(const char* name, const Vec3& at) {
    SceneObject& o = engine.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<MeshRenderer>();
    return o;
  }

  Engine engine;
  RenderSystem* render = nullptr;
  Camera* camera = nullptr;
};

TEST_F(VisibilityTest, ReportsEnteringAndLeavingEveryView) {
  SceneObject& box = Drawn("Box", {0, 0, 10});
  auto& probe = box.AddComponent<VisibilityProbe>();
  engine.RunFrame(kFrame);
  engine.RunFrame(kFrame);
  EXPECT_EQ(probe.calls, std::vector<std::string>{"visible"}) << "once, not every frame";

  box.transform().SetPosition({3.2f, 0, 10});  // the box's edge still reaches x = 2.7
  engine.RunFrame(kFrame);
  EXPECT_EQ(probe.calls.size(), 1u);
  box.transform().SetPosition({4.0f, 0, 10});
  engine.RunFrame(kFrame);
  box.transform().SetPosition({0, 0, -10});  // behind the camera
  engine.RunFrame(kFrame);
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"visible", "invisible"}));

  // A second camera looking the other way sees it: visible to any camera is visible.
  SceneObject& back = engine.CreateObject("Back");
  back.transform().SetRotation(glm::angleAxis(glm::radians(180.0f), Vec3(0, 1, 0)));
  back.AddComponent<Camera>();
  engine.RunFrame(kFrame);
  EXPECT_EQ(probe.calls.back(), "visible");
  back.SetActive(false);
  engine.RunFrame(kFrame);
  EXPECT_EQ(probe.calls.back(), "invisible");
  EXPECT_EQ(probe.calls.size(), 4u);
}

TEST_F(VisibilityTest, HidingTheDrawnPartOrItsObjectMakesItInvisible) {
  SceneObject& box = Drawn("Box", {0, 0, 10});
  auto& probe = box.AddComponent<VisibilityProbe>();
  engine.RunFrame(kFrame);
  box.GetComponent<MeshRenderer>()->SetEnabled(false);
  engine.RunFrame(kFrame);
  box.GetComponent<MeshRenderer>()->SetEnabled(true);
  engine.RunFrame(kFrame);
  box.SetActive(false);
  engine.RunFrame(kFrame);
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"visible", "invisible", "visible", "invisible"}));

  // An object without a drawn part is never reported, wherever it is.
  SceneObject& plain = engine.CreateObject("Plain");
  plain.transform().SetPosition({0, 0, 10});
  auto& unseen = plain.AddComponent<VisibilityProbe>();
  plain.AddComponent<ParticleEmitter>();
  engine.RunFrame(kFrame);
  EXPECT_TRUE(unseen.calls.empty());
}

TEST_F(VisibilityTest, CullingMaskDecidesWhichCamerasCount) {
  const int hidden = *engine.layers().Define("Background");
  SceneObject& box = Drawn("Box", {0, 0, 10});
  box.SetLayer(hidden);
  auto& probe = box.AddComponent<VisibilityProbe>();
  camera->SetHiddenLayers({"Background"});
  engine.RunFrame(kFrame);
  EXPECT_TRUE(probe.calls.empty());
  camera->SetHiddenLayers({});
  camera->SetCullingMask({"Default"});
  engine.RunFrame(kFrame);
  EXPECT_TRUE(probe.calls.empty());
  camera->SetCullingMask({"Background"});
  engine.RunFrame(kFrame);
  EXPECT_EQ(probe.calls, std::vector<std::string>{"visible"});

  // A backdrop fills the view of a camera that draws its layer, wherever its quad is.
  SceneObject& backdrop = engine.CreateObject("Backdrop");
  backdrop.SetLayer(hidden);
  backdrop.transform().SetPosition({500, -300, -40});
  backdrop.AddComponent<Backdrop>();
  auto& backdropProbe = backdrop.AddComponent<VisibilityProbe>();
  engine.RunFrame(kFrame);
  EXPECT_EQ(backdropProbe.calls, std::vector<std::string>{"visible"});
}

TEST_F(VisibilityTest, WhatMovesThroughItsParentsOrChangesLayerIsTestedAgain) {
  // The pass tests a part again only when its bounds, its layer or the views changed: each of those alone
  // must turn the report, including a move of an ancestor of the part or of the camera.
  const int hidden = *engine.layers().Define("Background");
  camera->SetHiddenLayers({"Background"});
  SceneObject& carrier = engine.CreateObject("Carrier");
  SceneObject& box = Drawn("Box", {0, 0, 10});
  box.transform().SetParent(&carrier.transform());
  auto& probe = box.AddComponent<VisibilityProbe>();
  SceneObject& rig = engine.CreateObject("Rig");
  camera->transform().SetParent(&rig.transform());
  engine.RunFrame(kFrame);

  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"the carrier takes the box away", [&] { carrier.transform().SetPosition({0, 40, 0}); }},
      {"the carrier brings it back", [&] { carrier.transform().SetPosition({0, 0, 0}); }},
      {"the camera's rig turns away", [&] { rig.transform().SetRotation(glm::angleAxis(3.1f, Vec3(0, 1, 0))); }},
      {"and back", [&] { rig.transform().SetRotation(Quat(1, 0, 0, 0)); }},
      {"the box goes to a hidden layer", [&] { box.SetLayer(hidden); }},
      {"and comes back", [&] { box.SetLayer(0); }},
      {"the box loses its mesh", [&] { box.GetComponent<MeshRenderer>()->SetMesh(MeshKind::None); }},
      {"and gets one again", [&] { box.GetComponent<MeshRenderer>()->SetMesh(MeshKind::Box); }},
  };
  std::vector<std::string> expected{"visible"};
  for (const auto& [name, change] : steps) {
    change();
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    expected.push_back(expected.back() == "visible" ? "invisible" : "visible");
    EXPECT_EQ(probe.calls, expected) << name;
  }
}

TEST_F(VisibilityTest, ASlidingAndZoomingCameraTurnsEachPartAtTheFrameItCrossesTheEdge) {
  // Parts clear of the edges keep their answer while the camera only slides or zooms a little; the report
  // must still turn at the very frame a part's bounds cross an edge, as a fresh test of every part says.
  std::vector<std::pair<SceneObject*, VisibilityProbe*>> parts;
  for (int i = 0; i < 24; ++i) {
    SceneObject& box = Drawn("Box", {-6.0f + 0.55f * static_cast<float>(i), 0.37f * static_cast<float>(i % 5) - 0.7f, 10});
    parts.emplace_back(&box, &box.AddComponent<VisibilityProbe>());
  }
  for (int frame = 0; frame < 300; ++frame) {
    camera->transform().SetPosition({frame < 150 ? 0.013f * frame : 1.95f - 0.021f * (frame - 150), 0, 0});
    camera->SetOrthographicSize(5.0f + 0.004f * static_cast<float>(frame % 70));
    engine.RunFrame(kFrame);
    const Frustum view = camera->View().ViewFrustum(camera->aspect());
    for (const auto& [box, probe] : parts) {
      Aabb bounds;
      box->GetComponent<MeshRenderer>()->WorldBounds(bounds);
      const bool seen = !probe->calls.empty() && probe->calls.back() == "visible";
      ASSERT_EQ(seen, view.Intersects(bounds)) << "frame " << frame << ", box at x " << box->transform().position().x;
    }
  }
}

TEST_F(VisibilityTest, PartsThatSpinAndWanderTurnAtTheFrameTheyCrossAnEdge) {
  // Parts are tested again only when they moved, and a settled part that moved only a little keeps its
  // answer: the report must still match a fresh test of every part at every frame, with the camera at rest
  // and sliding. Spinners turn in place (as pick-ups do); wanderers drift through their carriers.
  std::srand(11);
  const auto uniform = [](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(std::rand()) / RAND_MAX; };
  struct Part {
    SceneObject* box;
    VisibilityProbe* probe;
    Vec3 step;
  };
  std::vector<Part> parts;
  for (int i = 0; i < 60; ++i) {
    SceneObject& carrier = engine.CreateObject("Carrier");
    carrier.transform().SetPosition({uniform(-5, 5), uniform(-7, 7), uniform(-2, 30)});
    SceneObject& box = Drawn("Box", {0, 0, 0});
    box.transform().SetParent(&carrier.transform(), false);
    box.transform().SetLocalScale(Vec3(uniform(0.1f, 2.0f), uniform(0.1f, 2.0f), uniform(0.1f, 0.5f)));
    const bool spins = i % 2 == 0;
    parts.push_back({&box, &box.AddComponent<VisibilityProbe>(),
                     spins ? Vec3(0) : Vec3(uniform(-0.03f, 0.03f), uniform(-0.03f, 0.03f), 0)});
  }
  for (int frame = 0; frame < 600; ++frame) {
    if (frame >= 300) camera->transform().SetPosition({0.01f * static_cast<float>(frame - 300), 0, 0});
    for (std::size_t i = 0; i < parts.size(); ++i) {
      Transform& box = parts[i].box->transform();
      if (i % 2 == 0) {
        box.SetLocalRotation(glm::angleAxis(0.05f * static_cast<float>(frame), Vec3(0, 1, 0)));
      } else if ((frame / 40 + i) % 3 != 0) {  // wanderers rest now and then, so that they settle
        Transform& carrier = *box.parent();
        carrier.SetPosition(carrier.position() + parts[i].step);
      }
    }
    engine.RunFrame(kFrame);
    const Frustum view = camera->View().ViewFrustum(camera->aspect());
    for (const Part& part : parts) {
      Aabb bounds;
      part.box->GetComponent<MeshRenderer>()->WorldBounds(bounds);
      const bool seen = !part.probe->calls.empty() && part.probe->calls.back() == "visible";
      ASSERT_EQ(seen, view.Intersects(bounds)) << "frame " << frame << ", part at " << part.box->transform().position().x
                                               << ", " << part.box->transform().position().y;
    }
  }
}

// Writes "<object>.visible" / "<object>.invisible" into one shared log, to show the order across objects.
class OrderProbe : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void OnBecameVisible() override { log->push_back(object().name() + ".visible"); }
  void OnBecameInvisible() override { log->push_back(object().name() + ".invisible"); }
};

TEST_F(VisibilityTest, ObjectsTurningInOneFrameAreToldInAFixedOrderWhetherOrNotPartsCameOrWent) {
  // Coming into view: in the order the objects' parts registered. Leaving it: in the order the objects
  // came into view. The same whether the frame also had a part come or go (a full pass) or not.
  for (const bool withNewcomer : {false, true}) {
    engine.StartEmptyScene("Order");
    SceneObject& eye = engine.CreateObject("Eye");
    eye.AddComponent<Camera>().SetOrthographicSize(5.0f);
    std::vector<std::string> log;
    SceneObject* objects[3] = {&Drawn("A", {10, 0, 10}), &Drawn("B", {10, 0, 10}), &Drawn("C", {10, 0, 10})};
    for (SceneObject* o : objects) o->AddComponent<OrderProbe>().log = &log;
    const auto frame = [&] {
      if (withNewcomer) Drawn("Newcomer", {50, 0, 10});
      log.clear();
      engine.RunFrame(kFrame);
      return log;
    };
    frame();
    objects[2]->transform().SetPosition({0, 0, 10});
    objects[1]->transform().SetPosition({1, 0, 10});
    EXPECT_EQ(frame(), (std::vector<std::string>{"B.visible", "C.visible"})) << withNewcomer;
    objects[0]->transform().SetPosition({-1, 0, 10});
    EXPECT_EQ(frame(), (std::vector<std::string>{"A.visible"})) << withNewcomer;
    objects[1]->transform().SetPosition({1.5f, 0, 10});
    EXPECT_EQ(frame(), (std::vector<std::string>{})) << withNewcomer << ": B moved but stayed in view";
    for (SceneObject* o : objects) o->transform().SetPosition({-10, 0, 10});
    EXPECT_EQ(frame(), (std::vector<std::string>{"B.invisible", "C.invisible", "A.invisible"})) << withNewcomer;
    objects[0]->transform().SetPosition({0, 0, 10});
    objects[2]->transform().SetPosition({0, 1, 10});
    EXPECT_EQ(frame(), (std::vector<std::string>{"A.visible", "C.visible"})) << withNewcomer;
  }
}

// Brings many new drawn parts when its object comes into view, as an exit taking particles from a pool does.
class Spawner : public OrderProbe {
 public:
  std::function<void()> spawn;
  void OnBecameVisible() override {
    OrderProbe::OnBecameVisible();
    spawn();
  }
};

TEST_F(VisibilityTest, AHandlerBringingManyPartsLeavesTheRestOfTheNewsIntact) {
  std::vector<std::string> log;
  SceneObject& first = Drawn("First", {10, 0, 10});
  auto& spawner = first.AddComponent<Spawner>();
  spawner.log = &log;
  spawner.spawn = [&] {
    for (int i = 0; i < 300; ++i) Drawn("Spawned", {50, 0, 10});  // out of view: nothing more to tell
  };
  SceneObject& second = Drawn("Second", {10, 0, 10});
  second.AddComponent<OrderProbe>().log = &log;
  engine.RunFrame(kFrame);

  first.transform().SetPosition({0, 0, 10});
  second.transform().SetPosition({1, 0, 10});
  engine.RunFrame(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"First.visible", "Second.visible"}));
  EXPECT_EQ(render->renderables().size(), 302u);
}

TEST_F(VisibilityTest, PreparedBuildsOfSeveralTemplatesJoinWithoutGrowingTheListOfParts) {
  // Two templates with two and one drawn parts, prepared one after the other: the second's room must not
  // take the place of the first's, whose builds have not joined yet.
  const std::string dir = testing_support::MakeTempDir();
  std::filesystem::create_directories(dir + "/templates/Test");
  const char* part = R"({"type": "MeshRenderer", "mesh": "Box"})";
  std::ofstream(dir + "/templates/Test/Two.json")
      << R"({"name": "Two", "components": [)" << part << R"(], "children": [{"name": "Inner", "components": [)"
      << part << "]}]}";
  std::ofstream(dir + "/templates/Test/One.json") << R"({"name": "One", "components": [)" << part << "]}";
  engine.SetAssets(std::make_unique<Assets>(engine, std::vector<std::filesystem::path>{dir}));
  engine.StartEmptyScene("Prepared");
  for (int i = 0; i < 40; ++i) Drawn("Filler", {0, 0, 10});
  engine.RunFrame(kFrame);

  constexpr std::size_t kBuilds = 20;
  ASSERT_TRUE(engine.Prepare("Test/Two", kBuilds));
  ASSERT_TRUE(engine.Prepare("Test/One", kBuilds));
  const std::size_t room = render->renderables().capacity();
  for (std::size_t i = 0; i < kBuilds; ++i) {
    ASSERT_NE(engine.Instantiate("Test/Two"), nullptr);
    ASSERT_NE(engine.Instantiate("Test/One"), nullptr);
  }
  engine.RunFrame(kFrame);
  EXPECT_EQ(render->renderables().size(), 40 + 3 * kBuilds);
  EXPECT_EQ(render->renderables().capacity(), room) << "the room was made when the builds were prepared";
}

TEST_F(VisibilityTest, ViewportConversionsUseTheScreenAspect) {
  Screen landscape;
  landscape.size = {1600.0f, 800.0f};
  engine.Provide<Screen>(&landscape);
  camera->transform().SetPosition({1, 2, 0});
  EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
  const Vec3 corner = camera->ViewportToWorldPoint({1.0f, 1.0f, 7.0f});
  EXPECT_NEAR(corner.x, 1.0f + 10.0f, 1e-4f);
  EXPECT_NEAR(corner.y, 2.0f + 5.0f, 1e-4f);
  EXPECT_NEAR(corner.z, 7.0f, 1e-4f);
  const Vec3 back = camera->WorldToViewportPoint(corner);
  EXPECT_NEAR(back.x, 1.0f, 1e-5f);
  EXPECT_NEAR(back.y, 1.0f, 1e-5f);
  engine.Provide<Screen>(nullptr);
}

TEST_F(VisibilityTest, ATallPhoneSeesTheWholeReferenceWidth) {
  // Size 5 meant for 720 x 1280 sees x within +-2.8125 there; a 1080 x 2340 phone must see as much.
  camera->SetReferenceAspect(720.0f / 1280.0f);
  Screen tall;
  tall.size = {1080.0f, 2340.0f};
  engine.Provide<Screen>(&tall);
  SceneObject& edge = Drawn("Edge", {2.7f, 0, 10});
  edge.transform().SetLocalScale(Vec3(0.1f));
  auto& probe = edge.AddComponent<VisibilityProbe>();
  SceneObject& beyond = Drawn("Beyond", {2.95f, 0, 10});
  beyond.transform().SetLocalScale(Vec3(0.1f));
  auto& beyondProbe = beyond.AddComponent<VisibilityProbe>();
  engine.RunFrame(kFrame);
  EXPECT_EQ(probe.calls, std::vector<std::string>{"visible"});
  EXPECT_TRUE(beyondProbe.calls.empty()) << "past the reference width nothing more is seen";
  // And the taller view reaches further up than the size alone would.
  const Vec3 top = camera->ViewportToWorldPoint({0.5f, 1.0f, 10.0f});
  EXPECT_NEAR(top.y, 2.8125f * 2340.0f / 1080.0f, 1e-3f);

  camera->SetReferenceAspect(0.0f);
  engine.RunFrame(kFrame);
  EXPECT_EQ(probe.calls, (std::vector<std::string>{"visible", "invisible"})) << "the plain size cuts it off";
  engine.Provide<Screen>(nullptr);
}

// Renders the fixture scene offscreen: the level's backdrop behind, the ball where the camera puts it.
TEST(RenderSystemPixels, BackdropRowsAndTheBallWhereTheCameraProjectsIt) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SetVerboseLog(false);
  game::GameData::ResetAllForTests();
  Engine engine;
  engine.SetAssets(std::make_unique<Assets>(
      engine, std::vector<std::filesystem::path>{testing_support::FixturePath("content"),
                                                 std::filesystem::path(TILTSCAPE_BUILD_DIR) / "content"}));
  engine.assets().LoadLayers();
  RenderSystem& render = engine.AddSystem(std::make_unique<RenderSystem>());
  GraphicsDeviceOptions options;
  options.offscreen = true;
  options.width = 180;
  options.height = 320;
  options.antialiasing = Antialiasing::Off;  // exact colours at the ball's centre and in the corners
  std::string error;
  if (!render.OpenDisplay(options, &error)) GTEST_SKIP() << "no GL context could be created: " << error;
  Screen screen;
  screen.size = Vec2(render.device()->drawableSize());
  engine.Provide<Screen>(&screen);

  ASSERT_TRUE(engine.LoadSceneNow("RenderPixels"));
  for (int i = 0; i < 5; ++i) engine.RunFrame(kFrame);
  const Image frame = render.Capture();
  ASSERT_EQ(frame.width, 180);
  ASSERT_EQ(frame.height, 320);

  auto expectNear = [&](int x, int y, const Color& want, int tolerance, const char* what) {
    const auto p = frame.At(x, y);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(p[c], want[c] * 255.0f, tolerance) << what << " at " << x << "," << y << " channel " << c;
  };
  const Color bottom = game::BackgroundCamera::HexToColor("190f1a");
  const Color top = game::BackgroundCamera::HexToColor("320838");
  for (int x : {0, 90, 179}) {
    expectNear(x, 319, bottom, 2, "bottom row");
    expectNear(x, 0, top, 2, "top row");
  }

  SceneObject* ball = engine.Find("Player");
  SceneObject* cameraObject = engine.Find("MainCamera");
  ASSERT_NE(ball, nullptr);
  ASSERT_NE(cameraObject, nullptr);
  const Vec3 v = cameraObject->GetComponent<Camera>()->WorldToViewportPoint(ball->transform().position());
  const int bx = static_cast<int>(v.x * 180.0f), by = static_cast<int>((1.0f - v.y) * 320.0f);
  ASSERT_TRUE(bx > 10 && bx < 170 && by > 10 && by < 310) << "the ball is in view: " << bx << "," << by;
  expectNear(bx, by, Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f), 2, "ball");
  // Beside the ball (more than its radius away on screen) the backdrop shows again.
  const auto beside = frame.At(bx + 40 < 180 ? bx + 40 : bx - 40, by);
  EXPECT_LT(beside[0], 80);
  EXPECT_EQ(render.renderer()->stats().cameras, 2);
  game::GameData::ResetAllForTests();
}

TEST(RenderSystemPixels, APieceOutOfViewShadowsTheFloorInViewWhileItIsNearEnoughUpTheLight) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SetVerboseLog(false);
  Engine engine;
  RenderSystem& render = engine.AddSystem(std::make_unique<RenderSystem>());
  GraphicsDeviceOptions options;
  options.offscreen = true;
  options.width = 90;
  options.height = 160;
  options.antialiasing = Antialiasing::Off;
  std::string error;
  if (!render.OpenDisplay(options, &error)) GTEST_SKIP() << "no GL context could be created: " << error;
  Screen screen;
  screen.size = Vec2(render.device()->drawableSize());
  engine.Provide<Screen>(&screen);
  DirectionalLight light;
  light.direction = glm::normalize(Vec3(1.0f, -1.0f, 0.0f));
  render.SetLight(light);

  engine.StartEmptyScene("Shadows");
  // Straight down on a floor 10 wide: the view spans x -2.8..2.8.
  SceneObject& eye = engine.CreateObject("Camera");
  eye.transform().SetPosition({0.0f, 20.0f, 0.0f});
  eye.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)));
  eye.AddComponent<Camera>().SetOrthographicSize(5.0f);
  SceneObject& floor = engine.CreateObject("Floor");
  floor.transform().SetPosition({0.0f, -0.25f, 0.0f});
  floor.transform().SetLocalScale({10.0f, 0.5f, 12.0f});
  floor.AddComponent<MeshRenderer>().material().SetColor("_Color", Color(0.5f, 0.5f, 0.5f, 1.0f));
  // Left of the view, 4 up: its shadow falls 4 to the right, on the view's left edge.
  SceneObject& caster = engine.CreateObject("Caster");
  caster.transform().SetLocalScale({2.0f, 0.5f, 2.0f});
  caster.AddComponent<MeshRenderer>();

  auto shade = [&](const Vec3& casterAt) {
    caster.transform().SetPosition(casterAt);
    engine.RunFrame(kFrame);
    const Image frame = render.Capture();
    const auto under = frame.At(13, 80), aside = frame.At(13, 20);  // x -2, z 0; x -2, z 3.75
    return std::pair<int, int>(under[0] + under[1] + under[2], aside[0] + aside[1] + aside[2]);
  };
  const auto [shadowed, lit] = shade({-6.0f, 4.0f, 0.0f});
  EXPECT_LT(shadowed, lit * 2 / 3) << "within reach up the light";
  EXPECT_GT(render.renderer()->stats().shadowDrawCalls, 1);
  const auto [farAbove, litToo] = shade({-26.0f, 24.0f, 0.0f});
  EXPECT_NEAR(farAbove, litToo, 6) << "beyond the reach a piece out of view is left out";
}

}  // namespace
}  // namespace engine
