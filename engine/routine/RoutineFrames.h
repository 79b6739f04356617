#pragma once
// Where routine frames live: a small free list per size class, so a routine that restarts itself (or any
// routine started while an earlier one of its size has ended) reuses a frame instead of allocating one.
// Single-threaded, as the scheduler is. Each list holds a bounded number of frames; frames beyond that, and
// frames larger than the biggest class, go back to the heap.
#include <cstddef>
#include <cstdint>

namespace engine::routine_frames {

inline constexpr std::size_t kClassBytes = 64;       // size classes are multiples of this
inline constexpr std::size_t kClassCount = 16;       // so the biggest pooled frame is 1 KiB
inline constexpr std::size_t kFramesPerClass = 32;   // the most idle frames kept per class

struct Stats {
  std::uint64_t heapAllocations = 0;  // frames taken from the heap (pooled size or not)
  std::uint64_t reuses = 0;           // frames handed out again from a free list
  std::size_t idle = 0;               // frames now waiting in the free lists
};

// A frame of at least `size` bytes, aligned as operator new aligns.
void* Allocate(std::size_t size);
// Returns a frame from Allocate(size), with the same size.
void Free(void* frame, std::size_t size) noexcept;
// Tops up the free list of every class up to `upToBytes` to a full list of idle frames, so that routines
// started later (more of them at once than ever before) take frames without allocating. Not counted as
// heap allocations in the stats.
void Reserve(std::size_t upToBytes);
Stats stats();

}  // namespace engine::routine_frames
