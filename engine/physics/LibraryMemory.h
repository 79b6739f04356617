#pragma once
// The physics library's memory. Its blocks come from free lists by size class and go back to them, so that
// what play makes and drops again (the broadphase proxy and tree node of a body re-entering the world, the
// algorithms and manifolds of a pair that meets again, the solver's lists) reuses freed blocks instead of
// allocating. Installed before the first world is made, and from then on every allocation of the library
// goes through it. Single-threaded, as the physics is.
#include <cstddef>
#include <cstdint>

namespace engine::library_memory {

inline constexpr std::size_t kClassBytes = 16;         // size classes are multiples of this
inline constexpr std::size_t kClassCount = 64;         // so the biggest pooled block is 1 KiB
inline constexpr std::size_t kIdleBytes = 2u << 20;    // the most bytes kept idle over all classes

struct Stats {
  std::uint64_t heapAllocations = 0;  // blocks taken from the heap (pooled size or not)
  std::uint64_t reuses = 0;           // blocks handed out again from a free list
};

// Routes the library's allocations through the free lists; later calls do nothing.
void Install();
Stats stats();

}  // namespace engine::library_memory
