// The engine frame of every level of the level table, headless as the autopilot run plays it (logic,
// physics, visibility; no GL): one iteration is one 60 Hz frame, from the level's load to its exit, then
// the level starts again (the load is not timed). Goal: at most 30 us a frame in the heaviest level.
#include <benchmark/benchmark.h>

#include "HeadlessLevel.h"

namespace {

constexpr double kGoalMicroseconds = 30.0;
// A level the autopilot has not finished in this long starts again all the same.
constexpr double kMaxPlaySeconds = 70.0;

void BM_LevelFrame(benchmark::State& state, const std::string& scene) {
  auto level = std::make_unique<bench::HeadlessLevel>(scene);
  if (!level->loaded()) {
    state.SkipWithError(("cannot load " + scene).c_str());
    return;
  }
  for (auto _ : state) {
    if (level->exitReached() || level->time() > kMaxPlaySeconds) {
      state.PauseTiming();
      level.reset();
      level = std::make_unique<bench::HeadlessLevel>(scene);
      state.ResumeTiming();
    }
    level->Frame();
  }
  state.counters["goal_us"] = kGoalMicroseconds;
  state.SetLabel("Time is one frame; goal: at most 30 us");
}

const bool kRegistered = [] {
  for (const std::string& scene : bench::LevelScenes())
    benchmark::RegisterBenchmark(("BM_LevelFrame/" + scene).c_str(), BM_LevelFrame, scene)
        ->MinTime(1.0)
        ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
