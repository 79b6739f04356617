// Heap allocations per frame of every level's steady state, counted by this benchmark binary's own global
// operator new: the frames of the autopilot's play from one second after the load (the level's start-up
// is done) until the exit. Goal: none.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "HeadlessLevel.h"

namespace {
std::atomic<unsigned long long> g_allocations{0};
}  // namespace

// Every form of operator new of the standard library goes through these two (the array and nothrow forms
// call them), so counting here counts every heap allocation made through new.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
// GCC takes any free() inside operator delete for a mismatch with the new above; here it is the pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
#pragma GCC diagnostic pop
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete(void* p, std::align_val_t) noexcept { ::operator delete(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { ::operator delete(p); }

namespace {

constexpr double kGoalAllocationsPerFrame = 0.0;
constexpr double kSettleSeconds = 1.0;
constexpr double kMaxPlaySeconds = 70.0;

void BM_SteadyFrameAllocations(benchmark::State& state, const std::string& scene) {
  unsigned long long allocations = 0, frames = 0, framesAllocating = 0, most = 0;
  for (auto _ : state) {
    bench::HeadlessLevel level(scene);
    if (!level.loaded()) {
      state.SkipWithError(("cannot load " + scene).c_str());
      return;
    }
    while (level.time() < kSettleSeconds) level.Frame();
    while (!level.exitReached() && level.time() < kMaxPlaySeconds) {
      const unsigned long long before = g_allocations.load(std::memory_order_relaxed);
      level.Frame();
      const unsigned long long made = g_allocations.load(std::memory_order_relaxed) - before;
      if (level.exitReached()) break;  // the exit's own frame starts the results: no longer the steady state
      allocations += made;
      ++frames;
      framesAllocating += made > 0;
      most = std::max(most, made);
    }
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
  state.counters["most_in_a_frame"] = static_cast<double>(most);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["goal_allocs_per_frame"] = kGoalAllocationsPerFrame;
}

const bool kRegistered = [] {
  for (const std::string& scene : bench::LevelScenes())
    benchmark::RegisterBenchmark(("BM_SteadyFrameAllocations/" + scene).c_str(), BM_SteadyFrameAllocations, scene)
        ->Iterations(1);
  return true;
}();

}  // namespace
