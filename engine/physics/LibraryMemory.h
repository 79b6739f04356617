#pragma once
// The physics library's memory. Its small blocks come from free lists by size class and go back to them, so
// that what play makes and drops again (the broadphase proxy and tree node of a body re-entering the world,
// the algorithms and manifolds of a pair that meets again) reuses freed blocks instead of allocating. A list
// that runs dry takes a slab of blocks from the heap at once, so the load leaves blocks of every size it used
// ready for play. Blocks stay in the lists for the next scene; bigger blocks come from the heap and go back
// to it. Installed before the first world is made, and from then on every allocation of the library goes
// through it. Single-threaded, as the physics is.
#include <cstddef>
#include <cstdint>

namespace engine::library_memory {

inline constexpr std::size_t kClassBytes = 16;         // size classes are multiples of this
inline constexpr std::size_t kClassCount = 64;         // so the biggest pooled block is 1 KiB
inline constexpr std::size_t kSlabBytes = 4096;        // a dry list takes a slab of this size from the heap,
inline constexpr std::size_t kSlabBlocks = 16;         // or of this many blocks when they are bigger

struct Stats {
  std::uint64_t heapAllocations = 0;  // slabs and big blocks taken from the heap
  std::uint64_t reuses = 0;           // blocks handed out again from a free list
};

// Routes the library's allocations through the free lists; later calls do nothing.
void Install();
Stats stats();

}  // namespace engine::library_memory
