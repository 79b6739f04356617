#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Feeds the probe swaps of `seconds` each.
void Probe(FramePacer& pacer, double seconds) {
  for (int i = 0; i < FramePacer::kProbeFrames; ++i) pacer.RecordSwap(seconds);
}

// Runs frames that each take `work` seconds after the pacer's sleep, on a made-up clock; returns the
// time the last of `frames` frames started.
double RunFrames(FramePacer& pacer, double& clock, int frames, double work, bool presenting = true) {
  double started = clock;
  for (int i = 0; i < frames; ++i) {
    clock += pacer.SleepBefore(clock, presenting);
    started = clock;
    clock += work;
  }
  return started;
}

}  // namespace

TEST(FramePacerTest, UnknownRefreshRatePacesToSixtyHertz) {
  for (const double hz : {0.0, -5.0}) EXPECT_DOUBLE_EQ(FramePacer(hz).period(), 1.0 / 60.0) << hz;
  EXPECT_DOUBLE_EQ(FramePacer(144.0).period(), 1.0 / 144.0);
}

TEST(FramePacerTest, TheProbeTellsSwapsThatWaitFromSwapsThatReturnAtOnce) {
  struct Case {
    const char* name;
    double swapSeconds;
    bool blocks;
  } const cases[] = {
      {"vsync claimed but returns at once", 0.0002, false},
      {"a copy to a virtual display", 0.003, false},
      {"waits for the display", 0.015, true},
      {"waits half a frame", 0.5 / 60.0, true},
  };
  for (const Case& c : cases) {
    FramePacer pacer(60.0);
    for (int i = 0; i < FramePacer::kProbeFrames - 1; ++i) pacer.RecordSwap(c.swapSeconds);
    EXPECT_TRUE(pacer.probing()) << c.name;
    EXPECT_TRUE(pacer.clockPaced()) << c.name;
    pacer.RecordSwap(c.swapSeconds);
    EXPECT_FALSE(pacer.probing()) << c.name;
    EXPECT_EQ(pacer.swapsBlock(), c.blocks) << c.name;
    EXPECT_EQ(pacer.clockPaced(), !c.blocks) << c.name;
  }
}

TEST(FramePacerTest, AFewSlowSwapsDoNotMakeANonBlockingDriverLookBlocking) {
  FramePacer pacer(60.0);
  for (int i = 0; i < FramePacer::kProbeFrames; ++i) pacer.RecordSwap(i < 5 ? 0.1 : 0.0001);
  EXPECT_FALSE(pacer.swapsBlock());
  // Later swaps change nothing: the probe is over.
  Probe(pacer, 0.5);
  EXPECT_FALSE(pacer.swapsBlock());
}

TEST(FramePacerTest, FramesStartOnePeriodApartWithoutDrifting) {
  for (const double work : {0.0, 0.004, 0.016}) {
    FramePacer pacer(60.0);
    Probe(pacer, 0.0001);
    double clock = 100.0;
    const double first = RunFrames(pacer, clock, 1, work);
    const double last = RunFrames(pacer, clock, 600, work);
    // 600 frames after the first: exactly ten seconds later, however long each frame's work took.
    EXPECT_NEAR(last - first, 10.0, 1e-9) << work;
  }
}

TEST(FramePacerTest, ALateFrameIsMadeUpByTheNextSoTheAverageHolds) {
  FramePacer pacer(60.0);
  Probe(pacer, 0.0001);
  const double period = pacer.period();
  double clock = 0.0;
  EXPECT_DOUBLE_EQ(pacer.SleepBefore(clock, true), 0.0);
  // Woke up 5 ms late for the second frame: it starts at once, and the third keeps its deadline.
  clock = period + 0.005;
  EXPECT_DOUBLE_EQ(pacer.SleepBefore(clock, true), 0.0);
  clock += 0.001;
  EXPECT_NEAR(pacer.SleepBefore(clock, true), 2.0 * period - clock, 1e-12);
}

TEST(FramePacerTest, AStallStartsTheScheduleAfreshInsteadOfHurrying) {
  FramePacer pacer(60.0);
  Probe(pacer, 0.0001);
  double clock = 0.0;
  RunFrames(pacer, clock, 10, 0.001);
  clock += 1.0;  // the process was stopped for a second
  EXPECT_DOUBLE_EQ(pacer.SleepBefore(clock, true), 0.0);
  // The next frame waits a whole period: no burst of frames to catch up.
  clock += 0.001;
  EXPECT_NEAR(pacer.SleepBefore(clock, true), pacer.period() - 0.001, 1e-12);
}

TEST(FramePacerTest, BlockingSwapsPaceAloneUnlessTheWindowShowsNothing) {
  FramePacer pacer(60.0);
  Probe(pacer, 0.016);
  double clock = 0.0;
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(pacer.SleepBefore(clock += 0.002, true), 0.0);
  // Hidden, nothing waits on the display: the clock paces at the refresh rate.
  const double first = RunFrames(pacer, clock, 1, 0.001, false);
  const double last = RunFrames(pacer, clock, 60, 0.001, false);
  EXPECT_NEAR(last - first, 1.0, 1e-9);
  // Shown again, the swap paces alone.
  EXPECT_DOUBLE_EQ(pacer.SleepBefore(clock += 0.001, true), 0.0);
  EXPECT_DOUBLE_EQ(pacer.SleepBefore(clock += 0.001, true), 0.0);
}

TEST(FramePacerTest, NoFrameComesEarlyWhileTheProbeRuns) {
  FramePacer pacer(60.0);
  double clock = 5.0;
  const double first = RunFrames(pacer, clock, 1, 0.0001);
  const double last = RunFrames(pacer, clock, FramePacer::kProbeFrames - 1, 0.0001);
  EXPECT_TRUE(pacer.probing());
  EXPECT_NEAR(last - first, (FramePacer::kProbeFrames - 1) / 60.0, 1e-9);
}
