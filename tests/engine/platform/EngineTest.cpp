/*
 * Checks how the engine treats scene switches asked for in the middle of a frame, and how it keeps
 * template builds made ahead of time. In the first part a component tries to switch scene from its
 * Update; the engine must refuse, log one error and leave the running scene whole. In the second,
 * Prepare builds copies of a template that wait outside the scene until Instantiate takes them or
 * the scene ends. A component that records its waking and destruction shows when each of these
 * happens.
 */
#include "engine/platform/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Runs `call` from its Update once and keeps what it returned.
class SwitchesFromUpdate : public Component {
 public:
  std::function<bool(Engine&)> call;
  int calls = 0;
  // Starts as true so that a call that never ran cannot pass for a refusal.
  bool returned = true;
  void Update() override {
    // The count goes up on every Update but only the first makes the call, so later frames show
    // whether the component still runs.
    if (calls++ == 0) returned = call(engine());
  }
};

TEST(EngineTest, SwitchingSceneAtOnceInsideAFrameIsRefusedAndChangesNothing) {
  // Both ways of switching at once, each tried on an engine of its own.
  const std::function<bool(Engine&)> switches[] = {
      [](Engine& e) { return e.LoadSceneNow("Links"); },
      [](Engine& e) { return e.StartEmptyScene("Elsewhere"); },
  };
  for (const auto& call : switches) {
    Engine engine;
    engine.SetAssets(std::make_unique<Assets>(
        engine, std::vector<std::filesystem::path>{testing_support::FixturePath("content")}));
    engine.assets().LoadLayers();
    SetVerboseLog(false);
    ClearLoggedErrors();
    engine.StartEmptyScene("Before");
    SceneObject& caller = engine.CreateObject("Caller");
    auto& component = caller.AddComponent<SwitchesFromUpdate>();
    component.call = call;
    // Tells whether the object still exists, which the plain reference cannot.
    Ref<SceneObject> alive(&caller);

    engine.RunFrame(1.0f / 60.0f);
    // The second frame brings the count to 2, which needs the component to have survived the
    // refusal.
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(component.returned);
    ASSERT_TRUE(alive) << "the object whose Update asked is still there";
    EXPECT_EQ(component.calls, 2) << "and keeps running";
    EXPECT_EQ(engine.activeSceneName(), "Before");
    EXPECT_EQ(engine.Find("H1"), nullptr) << "nothing of the other scene was loaded";
    ASSERT_EQ(LoggedErrors().size(), 1u);
    // The space after LoadScene matters: without it, a mention of LoadSceneNow would match as
    // well.
    EXPECT_NE(LoggedErrors()[0].find("Use LoadScene "), std::string::npos) << LoggedErrors()[0];

    ClearLoggedErrors();
    EXPECT_TRUE(engine.LoadSceneNow("Links")) << "between frames it works as before";
    EXPECT_NE(engine.Find("H1"), nullptr);
  }
}

}  // namespace

namespace {

// Notes each Awake, by object name, and each destruction.
class WakeNotes : public Component {
 public:
  // Shared by all instances, since the test holds no pointer to the builds that wait; the fixture
  // clears both before each test.
  static inline std::vector<std::string> woken;
  static inline int destroyed = 0;
  static void Describe(Fields<WakeNotes>&) {}
  ~WakeNotes() override { ++destroyed; }
  void Awake() override { woken.push_back(object().name()); }
};
// Lets the template's JSON name this type as "WakeNotes".
ENGINE_REGISTER_COMPONENT(WakeNotes);

// Writes a template of two nested objects, each with a WakeNotes, into a fresh directory and loads
// it as a content layer. Every build of it therefore adds two objects, two wakes and, when
// dropped, two destructions.
struct PreparedFixture : ::testing::Test {
  std::string dir = testing_support::MakeTempDir();
  Engine engine;
  void SetUp() override {
    std::filesystem::create_directories(dir + "/templates/Test");
    std::ofstream(dir + "/templates/Test/Woken.json") << R"({"name": "Woken", "position": [1, 2, 3],
      "components": [{"type": "WakeNotes"}],
      "children": [{"name": "Inner", "position": [0, 1, 0], "components": [{"type": "WakeNotes"}]}]})";
    engine.SetAssets(std::make_unique<Assets>(
        engine, std::vector<std::filesystem::path>{dir, testing_support::FixturePath("content")}));
    engine.assets().LoadLayers();
    SetVerboseLog(false);
    ClearLoggedErrors();
    WakeNotes::woken.clear();
    WakeNotes::destroyed = 0;
    engine.StartEmptyScene("Play");
  }
};

TEST_F(PreparedFixture, WaitUnwokenAndAreInstantiatedAsFreshBuildsAre) {
  SceneObject& parent = engine.CreateObject("Parent");
  // Away from the origin, so that local and world positions differ: the root's local x of 1
  // becomes 11 in the world.
  parent.transform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
  const std::size_t objectsBefore = engine.objects().size();

  ASSERT_TRUE(engine.Prepare("Test/Woken", 2));
  EXPECT_EQ(engine.prepared("Test/Woken"), 2u);
  EXPECT_EQ(engine.objects().size(), objectsBefore) << "a waiting build is not in the scene";
  EXPECT_TRUE(WakeNotes::woken.empty()) << "nor woken";
  EXPECT_EQ(engine.Find("Woken"), nullptr);
  EXPECT_TRUE(parent.transform().children().empty());

  // Two prepared builds, then one built on the spot: all alike, each woken as it is instantiated.
  std::vector<std::string> expectedWakes;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    SceneObject* root = engine.Instantiate("Test/Woken", &parent.transform());
    ASSERT_NE(root, nullptr);
    // Of the two waiting builds the first round leaves one and the second none; the third finds
    // none and builds afresh.
    EXPECT_EQ(engine.prepared("Test/Woken"), std::size_t{i == 0 ? 1u : 0u});
    // The root wakes before its child.
    expectedWakes.insert(expectedWakes.end(), {"Woken", "Inner"});
    EXPECT_EQ(WakeNotes::woken, expectedWakes);
    EXPECT_EQ(root->transform().parent(), &parent.transform());
    EXPECT_EQ(parent.transform().children().size(), static_cast<std::size_t>(i + 1)) << "in instantiation order";
    EXPECT_EQ(parent.transform().children().back(), &root->transform());
    EXPECT_EQ(root->transform().localPosition(), Vec3(1.0f, 2.0f, 3.0f)) << "the template's pose, under the parent";
    EXPECT_EQ(root->transform().position(), Vec3(11.0f, 2.0f, 3.0f));
    ASSERT_EQ(root->transform().children().size(), 1u);
    // Offsets add up along the chain: y is 2 from the root plus 1 from the child.
    EXPECT_EQ(root->transform().children()[0]->position(), Vec3(11.0f, 3.0f, 3.0f));
    EXPECT_EQ(engine.objects().back().get(), &root->transform().children()[0]->object()) << "adopted last, in order";
  }
  // Three instances of two objects each.
  EXPECT_EQ(engine.objects().size(), objectsBefore + 6);
  EXPECT_EQ(WakeNotes::destroyed, 0);
}

TEST_F(PreparedFixture, GoWithTheSceneAndAMissingTemplateIsReported) {
  ASSERT_TRUE(engine.Prepare("Test/Woken", 3));
  // The number is how many should be waiting, not how many to add: with three there, asking for
  // one builds nothing and still succeeds.
  EXPECT_TRUE(engine.Prepare("Test/Woken", 1)) << "enough wait already";
  EXPECT_EQ(engine.prepared("Test/Woken"), 3u);
  engine.StartEmptyScene("Next");
  EXPECT_EQ(engine.prepared("Test/Woken"), 0u);
  // Three builds of two components each.
  EXPECT_EQ(WakeNotes::destroyed, 6) << "dropped with the scene they were made for";
  EXPECT_TRUE(WakeNotes::woken.empty()) << "without ever waking";

  EXPECT_FALSE(engine.Prepare("Test/Nowhere", 2));
  ASSERT_EQ(LoggedErrors().size(), 1u);
  EXPECT_NE(LoggedErrors()[0].find("template 'Test/Nowhere' not found"), std::string::npos) << LoggedErrors()[0];
  ClearLoggedErrors();
}

}  // namespace
