/*
 * Checks when routines resume and what ends them, by stepping an Engine and comparing a log.
 * Recorder's routines write each step with the number of the frame it ran in, so a test can pin a
 * resume to one exact frame. RoutineFixture puts one Recorder in an empty scene, and its Frames
 * steps the engine in sixtieths of a second, which turns waits in seconds into whole frame counts.
 */
#include "engine/routine/Routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Engine.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Records what its routines did, with the engine time of each step.
class Recorder : public Component {
 public:
  std::vector<std::string> log;
  RoutineHandle co;
  int restarts = 0;

  void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(engine().time().frameCount)); }

  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Note("frame" + std::to_string(i));
      co_await NextFrame();
    }
    Note("done");
  }
  Routine Wait(float s) {
    co_await Seconds(s);
    Note("seconds");
  }
  Routine WaitReal(float s) {
    co_await RealSeconds(s);
    Note("real");
  }
  Routine EndFrame() {
    co_await EndOfFrame();
    Note("eof");
  }
  Routine Restarting() {
    co_await Seconds(0.25f);
    Note("tick");
    // StartRoutine runs the new routine up to its wait at once, so the next 0.25 s counts from
    // this very frame and the ticks land on frames 15, 30 and 45. The third tick makes restarts 3,
    // which ends the chain and leaves co on a finished routine.
    if (++restarts < 3) co = StartRoutine(Restarting());
  }
  Routine Outer() {
    RoutineHandle inner = StartRoutine(Wait(0.1f));
    co_await WaitFor(inner);
    Note("outer");
  }
  Routine StopsItself() {
    Note("before");
    // Called from inside a running routine, this does not cut the body short on the spot: control
    // goes on to the co_await below, and the resume after it never comes.
    StopAllRoutines();
    co_await NextFrame();
    Note("after");
  }
  void Update() override { Note("update"); }
};

struct RoutineFixture : ::testing::Test {
  Engine engine;
  Recorder* rec = nullptr;
  void SetUp() override {
    engine.StartEmptyScene("Test");
    rec = &engine.CreateObject("R").AddComponent<Recorder>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  bool Logged(const std::string& entry) const {
    return std::find(rec->log.begin(), rec->log.end(), entry) != rec->log.end();
  }
};

TEST_F(RoutineFixture, RunsAtOnceUpToItsFirstWaitThenOncePerFrameAfterUpdate) {
  rec->StartRoutine(rec->Frames(2));
  EXPECT_EQ(rec->log, (std::vector<std::string>{"frame0@0"}));
  Frames(2);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"frame0@0", "update@1", "frame1@1", "update@2", "done@2"}));
}

TEST_F(RoutineFixture, SecondWaitsFollowScaledTimeAndRealWaitsDoNot) {
  rec->StartRoutine(rec->Wait(0.25f));
  rec->StartRoutine(rec->WaitReal(0.25f));
  Frames(14);
  EXPECT_FALSE(Logged("seconds@14"));
  Frames(1);  // 15 frames of 1/60 s are exactly 0.25 s
  EXPECT_TRUE(Logged("seconds@15"));
  EXPECT_TRUE(Logged("real@15"));

  rec->log.clear();
  engine.SetTimeScale(0.0f);
  // Both waits begin at frame 15, and 0.1 s is 6 frames, so the real one ends at 21 although time
  // stands still. The scaled one gains nothing in the 30 frozen frames and needs 6 more after
  // frame 45, which gives 51.
  rec->StartRoutine(rec->Wait(0.1f));
  rec->StartRoutine(rec->WaitReal(0.1f));
  Frames(30);
  EXPECT_FALSE(Logged("seconds@45"));
  EXPECT_TRUE(Logged("real@21"));
  engine.SetTimeScale(1.0f);
  Frames(6);
  EXPECT_TRUE(Logged("seconds@51"));
}

TEST_F(RoutineFixture, EndOfFrameResumesInTheSameFrameAfterOtherRoutines) {
  rec->StartRoutine(rec->EndFrame());
  Frames(1);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"update@1", "eof@1"}));
}

TEST_F(RoutineFixture, EndedByHandleByDeactivationAndByDestruction) {
  struct Case {
    const char* name;
    void (*end)(RoutineFixture&);
  };
  const Case cases[] = {
      {"handle", [](RoutineFixture& f) { f.rec->StopRoutine(f.rec->co); }},
      {"deactivate", [](RoutineFixture& f) { f.rec->object().SetActive(false); }},
      {"destroy component", [](RoutineFixture& f) { f.engine.Destroy(*f.rec); }},
      {"destroy object", [](RoutineFixture& f) { f.engine.Destroy(f.rec->object()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec = &engine.CreateObject(c.name).AddComponent<Recorder>();
    rec->co = rec->StartRoutine(rec->Frames(100));
    Frames(1);
    ASSERT_TRUE(rec->co.running());
    // Copied out because two of the cases destroy the component that holds co. Once the next frame
    // has run, rec must not be read there, while the copy can still be asked.
    RoutineHandle handle = rec->co;
    c.end(*this);
    Frames(1);
    EXPECT_FALSE(handle.running());
  }
  EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(RoutineFixture, ReactivatedObjectDoesNotResumeOldRoutines) {
  rec->co = rec->StartRoutine(rec->Frames(100));
  rec->object().SetActive(false);
  rec->object().SetActive(true);
  const auto before = rec->log.size();
  Frames(2);
  for (std::size_t i = before; i < rec->log.size(); ++i) EXPECT_EQ(rec->log[i].rfind("update", 0), 0u);
}

TEST_F(RoutineFixture, RoutineThatRestartsItselfKeepsAFixedPeriod) {
  rec->co = rec->StartRoutine(rec->Restarting());
  Frames(60);
  EXPECT_EQ(std::count_if(rec->log.begin(), rec->log.end(), [](auto& s) { return s.rfind("tick", 0) == 0; }), 3);
  EXPECT_TRUE(Logged("tick@15"));
  EXPECT_TRUE(Logged("tick@30"));
  EXPECT_TRUE(Logged("tick@45"));
  EXPECT_FALSE(rec->co.running());
}

TEST_F(RoutineFixture, WaitForResumesAfterTheAwaitedRoutineEnds) {
  rec->StartRoutine(rec->Outer());
  Frames(6);  // 0.1 s
  EXPECT_TRUE(Logged("seconds@6"));
  // The awaited routine ends in frame 6, but the one waiting for it resumes a frame later.
  EXPECT_FALSE(Logged("outer@6"));
  Frames(1);
  EXPECT_TRUE(Logged("outer@7"));
}

TEST_F(RoutineFixture, RoutineStoppingItselfEndsAtItsNextWait) {
  rec->StartRoutine(rec->StopsItself());
  Frames(2);
  EXPECT_TRUE(Logged("before@0"));
  EXPECT_FALSE(Logged("after@1"));
  EXPECT_EQ(engine.routines().runningCount(), 0u);
}

}  // namespace
