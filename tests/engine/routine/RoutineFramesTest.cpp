#include "engine/routine/RoutineFrames.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <utility>
#include <vector>

#include "engine/platform/Engine.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Routines whose frames hold `Bytes` bytes of locals across a wait, and one that restarts itself.
class Runner : public Component {
 public:
  RoutineHandle co;
  int restarts = 0;
  std::vector<long> sums;

  template <std::size_t Bytes>
  Routine HoldsBytes(unsigned char fill) {
    std::array<unsigned char, Bytes> bytes;
    bytes.fill(fill);
    co_await NextFrame();
    sums.push_back(std::accumulate(bytes.begin(), bytes.end(), 0L));
  }
  Routine Restarting() {
    co_await Seconds(0.25f);
    ++restarts;
    co = StartRoutine(Restarting());
  }
};

struct RoutineFramesFixture : ::testing::Test {
  Engine engine;
  Runner* runner = nullptr;
  void SetUp() override {
    engine.StartEmptyScene("Test");
    runner = &engine.CreateObject("R").AddComponent<Runner>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
};

TEST_F(RoutineFramesFixture, ARoutineThatRestartsItselfReusesItsFrames) {
  runner->co = runner->StartRoutine(runner->Restarting());
  Frames(60);  // the first restarts: the new frame is made while the old one still runs
  const routine_frames::Stats before = routine_frames::stats();
  Frames(60 * 25);  // 100 more restarts
  const routine_frames::Stats after = routine_frames::stats();
  EXPECT_GE(runner->restarts, 100);
  EXPECT_EQ(after.heapAllocations, before.heapAllocations);
  EXPECT_GE(after.reuses - before.reuses, 100u);
}

TEST_F(RoutineFramesFixture, FramesOfEverySizeKeepTheirLocalsAcrossAWait) {
  // Below one class, across classes, the biggest pooled class and beyond it (straight from the heap).
  runner->StartRoutine(runner->HoldsBytes<8>(1));
  runner->StartRoutine(runner->HoldsBytes<300>(2));
  runner->StartRoutine(runner->HoldsBytes<800>(3));
  runner->StartRoutine(runner->HoldsBytes<4000>(4));
  Frames(2);
  EXPECT_EQ(runner->sums, (std::vector<long>{8, 600, 2400, 16000}));

  // Run again: the pooled sizes come back from the lists, the oversized one from the heap.
  const routine_frames::Stats before = routine_frames::stats();
  runner->StartRoutine(runner->HoldsBytes<8>(1));
  runner->StartRoutine(runner->HoldsBytes<300>(1));
  runner->StartRoutine(runner->HoldsBytes<800>(1));
  runner->StartRoutine(runner->HoldsBytes<4000>(1));
  const routine_frames::Stats after = routine_frames::stats();
  EXPECT_EQ(after.reuses - before.reuses, 3u);
  EXPECT_EQ(after.heapAllocations - before.heapAllocations, 1u);
  Frames(2);
  EXPECT_EQ(runner->sums.back(), 4000);
}

TEST_F(RoutineFramesFixture, TheListsKeepABoundedNumberOfIdleFrames) {
  const std::size_t many = routine_frames::kFramesPerClass * 3;
  for (std::size_t i = 0; i < many; ++i) runner->StartRoutine(runner->HoldsBytes<500>(1));
  Frames(2);  // all end in the same frame
  ASSERT_EQ(runner->sums.size(), many);

  // Of the many frames freed at once only one class's worth waits: the next batch reuses exactly that many.
  const routine_frames::Stats before = routine_frames::stats();
  for (std::size_t i = 0; i < many; ++i) runner->StartRoutine(runner->HoldsBytes<500>(1));
  const routine_frames::Stats after = routine_frames::stats();
  EXPECT_EQ(after.reuses - before.reuses, routine_frames::kFramesPerClass);
  EXPECT_EQ(after.heapAllocations - before.heapAllocations, many - routine_frames::kFramesPerClass);
  Frames(2);
}

TEST_F(RoutineFramesFixture, ASceneStartLeavesFramesReadyUpToItsBound) {
  // Every idle frame of a small and of a large class taken, so that both lists are empty.
  constexpr std::size_t kSmall = 300, kLarge = 800;
  std::vector<std::pair<void*, std::size_t>> held;
  const auto take = [&](std::size_t bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) held.emplace_back(routine_frames::Allocate(bytes), bytes);
  };
  take(kSmall, routine_frames::kFramesPerClass);
  take(kLarge, routine_frames::kFramesPerClass);

  engine.StartEmptyScene("Next");
  const routine_frames::Stats before = routine_frames::stats();
  take(kSmall, routine_frames::kFramesPerClass);
  const routine_frames::Stats small = routine_frames::stats();
  EXPECT_EQ(small.heapAllocations, before.heapAllocations) << "a full list of small frames waits";
  EXPECT_EQ(small.reuses - before.reuses, routine_frames::kFramesPerClass);
  take(kLarge, 1);
  EXPECT_EQ(routine_frames::stats().heapAllocations - small.heapAllocations, 1u) << "frames past the bound are not made ahead";

  for (const auto& [frame, bytes] : held) routine_frames::Free(frame, bytes);
}

}  // namespace
