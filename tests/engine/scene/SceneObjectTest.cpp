/*
 * Checks the life of scene objects: the order of component callbacks, activity passed down the
 * hierarchy, lookup by name, scene loads, parenting and deferred destruction. Probe turns each
 * callback into a "tag.Callback" entry in the list g_calls points to, which SceneFixture aims at
 * its own calls vector for the length of a test. Tests change objects through the engine, run a
 * frame where start or destruction has to take effect, and compare the whole list, so an extra or
 * missing callback fails as well as a wrong order.
 */
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Engine.h"

using namespace engine;

namespace {

std::vector<std::string>* g_calls = nullptr;

class Probe : public Component {
 public:
  std::string tag = "p";
  void Note(const char* what) {
    // The list exists only between SetUp and TearDown; a callback outside that span is dropped
    // here.
    if (g_calls) g_calls->push_back(tag + "." + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

struct SceneFixture : ::testing::Test {
  Engine engine;
  std::vector<std::string> calls;
  void SetUp() override {
    g_calls = &calls;
    engine.StartEmptyScene("A");
  }
  // The fixture's members are destroyed in reverse order, calls before engine. Clearing the
  // pointer first keeps a callback made while the engine goes down from writing into a vector that
  // is already gone.
  void TearDown() override { g_calls = nullptr; }
};

TEST_F(SceneFixture, LifecycleOrderAndDeferredDestroy) {
  SceneObject& o = engine.CreateObject("Thing");
  o.AddComponent<Probe>();
  engine.RunFrame(0.016f);
  Ref<SceneObject> ref(&o);
  engine.Destroy(o);
  EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
  EXPECT_EQ(engine.Find("Thing"), nullptr) << "an object being destroyed is not found";
  engine.RunFrame(0.016f);
  EXPECT_FALSE(ref);
  // Only one Update appears although two frames ran: the object marked for destruction gets none
  // in the second, just OnDisable and then OnDestroy.
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.OnDisable",
                                             "p.OnDestroy"}));
}

TEST_F(SceneFixture, InactiveObjectsWakeWhenFirstActivated) {
  SceneObject& parent = engine.CreateObject("Parent");
  parent.SetActive(false);
  SceneObject& child = engine.CreateObject("Child");
  child.transform().SetParent(&parent.transform());
  // The child is active itself, but its parent is not, so even Awake is held back until the parent
  // is switched on.
  child.AddComponent<Probe>();
  engine.RunFrame(0.016f);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(engine.Find("Child"), nullptr);
  parent.SetActive(true);
  engine.RunFrame(0.016f);
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update"}));
  EXPECT_EQ(engine.Find("Child"), &child);
}

TEST_F(SceneFixture, PersistentObjectsSurviveSceneLoadsAndSceneObjectsDoNot) {
  SceneObject& kept = engine.CreateObject("Kept");
  kept.SetPersistent();
  SceneObject& keptChild = engine.CreateObject("KeptChild");
  keptChild.transform().SetParent(&kept.transform());
  SceneObject& platform = engine.CreateObject("Platform");
  platform.transform().SetLocalPosition({5, 0, 0});
  SceneObject& rider = engine.CreateObject("Rider");
  rider.SetPersistent();
  rider.transform().SetParent(&platform.transform(), false);
  rider.transform().SetLocalPosition({1, 0, 0});
  Ref<SceneObject> platformRef(&platform);

  engine.StartEmptyScene("B");
  EXPECT_FALSE(platformRef);
  EXPECT_EQ(engine.Find("Kept"), &kept);
  // KeptChild was never marked persistent; it survives because its parent was.
  EXPECT_EQ(engine.Find("KeptChild"), &keptChild);
  ASSERT_EQ(engine.Find("Rider"), &rider);
  EXPECT_EQ(rider.transform().parent(), nullptr) << "a persistent object under a scene object is detached";
  // The platform stands at x 5 and the rider at local x 1, so the detached rider must end up at 5
  // + 1 = 6.
  EXPECT_FLOAT_EQ(rider.transform().position().x, 6.0f) << "and keeps its world position";
  EXPECT_EQ(engine.activeSceneName(), "B");
}

TEST_F(SceneFixture, WorldPoseFollowsTheHierarchy) {
  SceneObject& parent = engine.CreateObject("P");
  parent.transform().SetLocalPosition({1, 2, 3});
  parent.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
  SceneObject& child = engine.CreateObject("C");
  child.transform().SetParent(&parent.transform(), false);
  child.transform().SetLocalPosition({0, 0, 1});
  const Vec3 p = child.transform().position();
  // A quarter turn about Y carries the child's local (0, 0, 1) to (1, 0, 0); adding the parent's
  // (1, 2, 3) gives (2, 2, 3). The tolerance takes up the rounding of the sine and cosine.
  EXPECT_NEAR(p.x, 2.0f, 1e-5f);
  EXPECT_NEAR(p.y, 2.0f, 1e-5f);
  EXPECT_NEAR(p.z, 3.0f, 1e-5f);
  child.transform().SetParent(nullptr, true);
  EXPECT_NEAR(child.transform().localPosition().x, 2.0f, 1e-5f);
  EXPECT_EQ(parent.transform().Find("C"), nullptr);
}

TEST_F(SceneFixture, DestroyingAParentDestroysItsChildrenOnce) {
  SceneObject& parent = engine.CreateObject("P");
  parent.AddComponent<Probe>().tag = "parent";
  SceneObject& child = engine.CreateObject("C");
  child.transform().SetParent(&parent.transform());
  child.AddComponent<Probe>().tag = "child";
  calls.clear();
  engine.Destroy(child);
  // The child is already waiting for destruction when its parent's destruction reaches it again,
  // and must still get a single OnDestroy.
  engine.Destroy(parent);
  engine.RunFrame(0.016f);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "child.OnDestroy"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "parent.OnDestroy"), 1);
  EXPECT_TRUE(engine.objects().empty());
}

TEST_F(SceneFixture, FindGivesTheFirstActiveObjectOfTheNameInCreationOrderThroughRenamesAndDestroys) {
  SceneObject& first = engine.CreateObject("Gem");
  SceneObject& second = engine.CreateObject("Other");
  SceneObject& third = engine.CreateObject("Gem");
  EXPECT_EQ(engine.Find("Gem"), &first);
  EXPECT_EQ(engine.Find("Other"), &second);
  // From here three objects share the name, ranked first, second, third by creation. Switching off
  // or destroying the leading one hands the lookup to the next at once, with no frame in between.
  second.SetName("Gem");
  EXPECT_EQ(engine.Find("Other"), nullptr) << "a renamed object is not found under its old name";
  first.SetActive(false);
  EXPECT_EQ(engine.Find("Gem"), &second) << "created before the third, although renamed after it";
  engine.Destroy(second);
  EXPECT_EQ(engine.Find("Gem"), &third) << "an object being destroyed is not found";
  engine.RunFrame(0.016f);
  first.SetActive(true);
  EXPECT_EQ(engine.Find("Gem"), &first);
  first.SetName("Stone");
  third.SetName("Stone");
  EXPECT_EQ(engine.Find("Gem"), nullptr);
  EXPECT_EQ(engine.Find("Stone"), &first);
}

TEST_F(SceneFixture, AChainFiveThousandDeepActivatesAndDestroysInOneWalk) {
  constexpr int kDepth = 5000;
  SceneObject* parent = &engine.CreateObject("Top");
  SceneObject& top = *parent;
  for (int i = 1; i < kDepth; ++i) {
    SceneObject& o = engine.CreateObject("Link");
    // Each link hangs under the one before, so a change at the top has 4999 levels to pass before
    // it reaches the bottom.
    o.transform().SetParent(&parent->transform(), false);
    parent = &o;
  }
  SceneObject& bottom = *parent;
  bottom.AddComponent<Probe>().tag = "bottom";
  engine.RunFrame(0.016f);
  calls.clear();

  top.SetActive(false);
  EXPECT_FALSE(bottom.activeInHierarchy());
  EXPECT_EQ(engine.Find("Link"), nullptr);
  top.SetActive(true);
  EXPECT_TRUE(bottom.activeInHierarchy());
  bottom.transform().SetParent(nullptr, false);
  top.SetActive(false);
  EXPECT_TRUE(bottom.activeInHierarchy()) << "a detached object no longer follows its old ancestors";
  bottom.transform().SetParent(&top.transform(), false);
  EXPECT_FALSE(bottom.activeInHierarchy()) << "and follows its new one";
  // One entry for each real change of the bottom's activity: top off, top on, then the move under
  // the inactive top. Detaching it while active and switching off its former ancestor add nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"bottom.OnDisable", "bottom.OnEnable", "bottom.OnDisable"}));

  calls.clear();
  engine.Destroy(top);
  engine.RunFrame(0.016f);
  // There is no OnDisable this time, since the bottom was already inactive when it was destroyed.
  EXPECT_EQ(calls, (std::vector<std::string>{"bottom.OnDestroy"}));
  EXPECT_TRUE(engine.objects().empty());
}

}  // namespace

namespace {

// Switches another object with its own object: on when enabled, off when disabled.
class Switches : public Probe {
 public:
  SceneObject* other = nullptr;
  void OnEnable() override {
    // Logged before the other tree is touched, so the nested callbacks come after this one in the
    // list.
    Probe::OnEnable();
    other->SetActive(true);
  }
  void OnDisable() override {
    Probe::OnDisable();
    other->SetActive(false);
  }
};

// A walk started from inside another (an OnEnable or OnDisable switching a second tree) ends within it, and
// the outer walk goes on through the rest of its own tree.
TEST_F(SceneFixture, AnActivityChangeInsideAnotherFinishesBeforeTheOuterGoesOn) {
  SceneObject& other = engine.CreateObject("Other");
  SceneObject& otherChild = engine.CreateObject("OtherChild");
  otherChild.transform().SetParent(&other.transform(), false);
  other.SetActive(false);
  otherChild.AddComponent<Probe>().tag = "otherChild";
  SceneObject& top = engine.CreateObject("Top");
  top.SetActive(false);
  SceneObject& first = engine.CreateObject("First");
  SceneObject& second = engine.CreateObject("Second");
  first.transform().SetParent(&top.transform(), false);
  second.transform().SetParent(&top.transform(), false);
  // The top object is still inactive, so OnEnable cannot run before other is set below. That order
  // matters, because Switches uses the pointer without a null check.
  auto& switches = first.AddComponent<Switches>();
  switches.tag = "first";
  switches.other = &other;
  second.AddComponent<Probe>().tag = "second";

  top.SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"first.Awake", "first.OnEnable", "otherChild.Awake", "otherChild.OnEnable",
                                             "second.Awake", "second.OnEnable"}));
  calls.clear();
  top.SetActive(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"first.OnDisable", "otherChild.OnDisable", "second.OnDisable"}));
  EXPECT_FALSE(otherChild.activeInHierarchy());
  EXPECT_FALSE(second.activeInHierarchy());
}

}  // namespace
