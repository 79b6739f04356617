// Heap allocations in every level's steady state: those made through this benchmark binary's own global
// operator new, and those the physics library makes from the heap through its memory (engine/physics/
// LibraryMemory.h), which does not go through operator new. A level's steady state is the autopilot's play
// from the end of its first second (the load and the start-up animations are done) until the frame before
// the exit's: all of its play, the tutorial's buttons pressed on the first level included. Goal: no
// allocation in any frame of it, in every level. Each level prints the frames that allocated, with their
// counts (and how many of them the physics library made), and its verdict; the run ends with the verdict
// over the levels it ran.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "HeadlessLevel.h"
#include "engine/physics/LibraryMemory.h"

namespace {
std::atomic<unsigned long long> g_allocations{0};

// Every allocation counted so far: operator new's and the physics library's own.
unsigned long long Allocations() {
  return g_allocations.load(std::memory_order_relaxed) + engine::library_memory::stats().heapAllocations;
}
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
constexpr std::size_t kFramesListed = 12;  // the first frames that allocated, listed by game time

// The verdict over the levels run, printed when the run ends.
struct Verdict {
  int levels = 0;
  std::vector<std::string> missed;
  ~Verdict() {
    if (levels == 0) return;
    std::string names;
    for (const std::string& m : missed) names += " " + m;
    std::printf("steady-frame allocations: goal none in any frame after the first second, in every level: %s "
                "(%d of %d levels without any)%s%s\n",
                missed.empty() ? "MET" : "NOT MET", levels - static_cast<int>(missed.size()), levels,
                missed.empty() ? "" : "; allocating:", names.c_str());
  }
};
Verdict g_verdict;

void BM_SteadyFrameAllocations(benchmark::State& state, const std::string& scene) {
  unsigned long long allocations = 0, library = 0, frames = 0, framesAllocating = 0, most = 0;
  std::string listed;
  for (auto _ : state) {
    bench::HeadlessLevel level(scene);
    if (!level.loaded()) {
      state.SkipWithError(("cannot load " + scene).c_str());
      return;
    }
    while (level.time() < kSettleSeconds) level.Frame();
    while (!level.exitReached() && level.time() < kMaxPlaySeconds) {
      const unsigned long long before = Allocations();
      const unsigned long long libraryBefore = engine::library_memory::stats().heapAllocations;
      level.Frame();
      const unsigned long long made = Allocations() - before;
      const unsigned long long byLibrary = engine::library_memory::stats().heapAllocations - libraryBefore;
      if (level.exitReached()) break;  // the exit's own frame starts the results: no longer the steady state
      allocations += made;
      library += byLibrary;
      ++frames;
      if (made > 0 && ++framesAllocating <= kFramesListed) {
        char frame[48];  // outside the counted stretch: the next count starts at the next frame
        std::snprintf(frame, sizeof frame, " %.3fs:%llu", level.time(), made);
        listed += frame;
      }
      most = std::max(most, made);
    }
  }
  ++g_verdict.levels;
  if (framesAllocating > 0) g_verdict.missed.push_back(scene);
  std::printf("%s: %llu of %llu steady frames allocated, at most %llu in one, %llu in all (%llu by the physics "
              "library); %s%s%s\n",
              scene.c_str(), framesAllocating, frames, most, allocations, library,
              framesAllocating == 0 ? "goal met" : "goal NOT met",
              framesAllocating == 0 ? "" : "; frames (game time: count):", listed.c_str());
  if (framesAllocating > kFramesListed) std::printf("  ... and %llu more\n", framesAllocating - kFramesListed);
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
  state.counters["most_in_a_frame"] = static_cast<double>(most);
  state.counters["by_physics_library"] = static_cast<double>(library);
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
