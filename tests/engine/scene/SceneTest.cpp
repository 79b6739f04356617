#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Engine.h"

using namespace engine;

namespace {

// The frame calls Update and FixedUpdate only on the components whose type has them, through lists the
// scene keeps beside its objects; these cases change those lists from inside a pass.

std::vector<std::string>* g_calls = nullptr;

class Ticker : public Component {
 public:
  std::string tag;
  std::function<void()> onUpdate;
  void Update() override {
    g_calls->push_back(tag + ".Update");
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
  void FixedUpdate() override { g_calls->push_back(tag + ".Fixed"); }
};
// Says when it starts.
class Starter : public Ticker {
 public:
  void Start() override { g_calls->push_back(tag + ".Start"); }
};
// Has Update only through its base: still called.
class DerivedTicker : public Ticker {};
// Has no frame entry point: never in the frame's lists.
class Quiet : public Component {};

struct FramePass : ::testing::Test {
  Engine engine;
  std::vector<std::string> calls;
  void SetUp() override {
    g_calls = &calls;
    engine.SetFixedDeltaTime(1.0f / 60.0f);
    engine.StartEmptyScene("A");
  }
  void TearDown() override { g_calls = nullptr; }
  template <class T = Ticker>
  T& Add(SceneObject& o, std::string tag) {
    T& t = o.AddComponent<T>();
    t.tag = std::move(tag);
    return t;
  }
  // One frame of exactly one physics step: the fixed calls, then the frame calls.
  std::vector<std::string> Frame() {
    calls.clear();
    engine.RunFrame(1.0f / 60.0f);
    return calls;
  }
};

using Calls = std::vector<std::string>;

TEST_F(FramePass, CallsFollowObjectCreationOrderThenComponentOrderWhateverOrderTheyWereAddedIn) {
  SceneObject& a = engine.CreateObject("A");
  SceneObject& b = engine.CreateObject("B");
  Add(b, "b1");
  a.AddComponent<Quiet>();
  Add<DerivedTicker>(a, "a1");
  engine.RunFrame(1.0f / 60.0f);
  Add(a, "a2");  // later, on the older object: called before b's
  SceneObject& c = engine.CreateObject("C");
  Add(c, "c1");
  Frame();
  EXPECT_EQ(Frame(), (Calls{"a1.Fixed", "a2.Fixed", "b1.Fixed", "c1.Fixed", "a1.Update", "a2.Update", "b1.Update",
                            "c1.Update"}));
}

TEST_F(FramePass, ChangesMadeDuringAPassKeepTheOrderAndNeverCallADeadComponent) {
  struct Case {
    const char* what;
    std::function<void(Ticker& caller, SceneObject& later, Ticker& laterTicker)> change;
    Calls sameFrame;  // the Update calls of the frame the change is made in
    Calls nextFrame;
  };
  const Case cases[] = {
      {"disable a later component",
       [](Ticker&, SceneObject&, Ticker& t) { t.SetEnabled(false); },
       {"first.Update", "middle.Update", "last.Update"},
       {"first.Update", "middle.Update", "last.Update"}},
      {"deactivate a later object",
       [](Ticker&, SceneObject& o, Ticker&) { o.SetActive(false); },
       {"first.Update", "last.Update"},
       {"first.Update", "last.Update"}},
      {"destroy a later object",
       [](Ticker& caller, SceneObject& o, Ticker&) { caller.scene().Destroy(o); },
       {"first.Update", "last.Update"},
       {"first.Update", "last.Update"}},
      {"destroy a later component (it goes at the end of the frame)",
       [](Ticker& caller, SceneObject&, Ticker& t) { caller.scene().Destroy(t); },
       {"first.Update", "middle.Update", "later.Update", "last.Update"},
       {"first.Update", "middle.Update", "last.Update"}},
      {"add a component to the caller's object and create an object",
       [](Ticker& caller, SceneObject&, Ticker&) {
         caller.object().AddComponent<Ticker>().tag = "added";
         caller.scene().CreateObject("New").AddComponent<Ticker>().tag = "new";
       },
       {"first.Update", "middle.Update", "later.Update", "last.Update"},
       {"first.Update", "added.Update", "middle.Update", "later.Update", "last.Update", "new.Update"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.StartEmptyScene(c.what);
    SceneObject& first = engine.CreateObject("First");
    Ticker& caller = Add(first, "first");
    SceneObject& middle = engine.CreateObject("Middle");
    Add(middle, "middle");
    SceneObject& later = middle;
    // "later" shares the middle object, so the object-wide changes take both and the component ones one.
    Ticker& laterTicker = Add(later, "later");
    SceneObject& last = engine.CreateObject("Last");
    Add(last, "last");
    engine.RunFrame(1.0f / 60.0f);
    caller.onUpdate = [&] { c.change(caller, later, laterTicker); };
    const auto updates = [](const Calls& all) {
      Calls only;
      for (const auto& call : all)
        if (call.ends_with(".Update")) only.push_back(call);
      return only;
    };
    EXPECT_EQ(updates(Frame()), c.sameFrame);
    EXPECT_EQ(updates(Frame()), c.nextFrame);
  }
}

TEST_F(FramePass, AReenabledComponentOrReactivatedObjectComesBackInItsPlace) {
  SceneObject& a = engine.CreateObject("A");
  Ticker& a1 = Add(a, "a1");
  SceneObject& b = engine.CreateObject("B");
  Add(b, "b1");
  SceneObject& c = engine.CreateObject("C");
  Add(c, "c1");
  engine.RunFrame(1.0f / 60.0f);
  a1.SetEnabled(false);
  b.SetActive(false);
  EXPECT_EQ(Frame(), (Calls{"c1.Fixed", "c1.Update"}));
  b.SetActive(true);
  a1.SetEnabled(true);
  EXPECT_EQ(Frame(), (Calls{"a1.Fixed", "b1.Fixed", "c1.Fixed", "a1.Update", "b1.Update", "c1.Update"}));
}

TEST_F(FramePass, AComponentThatWaitedOffStartsOnceItTurnsOnFromOutsideOrInsideAFrame) {
  // Start runs before the first frame call of a component that is on; one that waits disabled or on an
  // inactive object for many frames starts at the frame it turns on, however it is turned on.
  struct Case {
    const char* name;
    std::function<void(Starter&)> turnOff;
    std::function<void(Starter&, Ticker& other)> turnOn;  // called between frames
    bool fromAnUpdate;
  };
  const Case cases[] = {
      {"enabled between frames", [](Starter& s) { s.SetEnabled(false); }, [](Starter& s, Ticker&) { s.SetEnabled(true); }, false},
      {"its object activated between frames", [](Starter& s) { s.object().SetActive(false); },
       [](Starter& s, Ticker&) { s.object().SetActive(true); }, false},
      {"enabled by another's Update", [](Starter& s) { s.SetEnabled(false); },
       [](Starter& s, Ticker& other) { other.onUpdate = [&s] { s.SetEnabled(true); }; }, true},
      {"its object activated by another's Update", [](Starter& s) { s.object().SetActive(false); },
       [](Starter& s, Ticker& other) { other.onUpdate = [&s] { s.object().SetActive(true); }; }, true},
  };
  for (const Case& c : cases) {
    engine.StartEmptyScene(c.name);
    Ticker& other = Add(engine.CreateObject("Other"), "other");
    Starter& waiting = Add<Starter>(engine.CreateObject("Waiting"), "w");
    c.turnOff(waiting);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(), (Calls{"other.Fixed", "other.Update"})) << c.name;
    c.turnOn(waiting, other);
    if (c.fromAnUpdate) {
      EXPECT_EQ(Frame(), (Calls{"other.Fixed", "other.Update"})) << c.name;
    }
    EXPECT_EQ(Frame(), (Calls{"w.Start", "other.Fixed", "w.Fixed", "other.Update", "w.Update"})) << c.name;
    EXPECT_EQ(Frame(), (Calls{"other.Fixed", "w.Fixed", "other.Update", "w.Update"})) << c.name << ": started once";
  }
}

}  // namespace
