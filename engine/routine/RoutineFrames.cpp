#include "engine/routine/RoutineFrames.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace engine::routine_frames {
namespace {

struct IdleFrame {
  IdleFrame* next;
};

struct FreeList {
  IdleFrame* head = nullptr;
  std::size_t count = 0;
};

// Trivially destructible on purpose: a frame freed by a static object's destructor at exit must still
// find its list. Idle frames stay reachable from here, so leak checks do not count them.
constinit FreeList g_lists[kClassCount];
constinit Stats g_stats;

// The class index of a size, or kClassCount when the size is not pooled.
std::size_t ClassOf(std::size_t size) {
  const std::size_t index = size == 0 ? 0 : (size - 1) / kClassBytes;
  return index < kClassCount ? index : kClassCount;
}

// An idle frame is poisoned but for its link, so a routine used after its end still trips the sanitizer.
void Poison([[maybe_unused]] void* bytes, [[maybe_unused]] std::size_t count) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(bytes, count);
#endif
}
void Unpoison([[maybe_unused]] void* bytes, [[maybe_unused]] std::size_t count) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(bytes, count);
#endif
}

}  // namespace

void* Allocate(std::size_t size) {
  const std::size_t index = ClassOf(size);
  if (index < kClassCount) {
    FreeList& list = g_lists[index];
    if (IdleFrame* frame = list.head) {
      Unpoison(frame, (index + 1) * kClassBytes);
      list.head = frame->next;
      --list.count;
      --g_stats.idle;
      ++g_stats.reuses;
      return frame;
    }
    ++g_stats.heapAllocations;
    return ::operator new((index + 1) * kClassBytes);
  }
  ++g_stats.heapAllocations;
  return ::operator new(size);
}

void Free(void* frame, std::size_t size) noexcept {
  const std::size_t index = ClassOf(size);
  if (index < kClassCount && g_lists[index].count < kFramesPerClass) {
    FreeList& list = g_lists[index];
    IdleFrame* idle = ::new (frame) IdleFrame{list.head};
    list.head = idle;
    ++list.count;
    ++g_stats.idle;
    Poison(reinterpret_cast<char*>(frame) + sizeof(IdleFrame), (index + 1) * kClassBytes - sizeof(IdleFrame));
    return;
  }
  ::operator delete(frame);
}

void Reserve(std::size_t upToBytes) {
  const std::size_t classes = std::min(ClassOf(upToBytes) + 1, kClassCount);
  for (std::size_t index = 0; index < classes; ++index) {
    const std::size_t bytes = (index + 1) * kClassBytes;
    while (g_lists[index].count < kFramesPerClass) Free(::operator new(bytes), bytes);
  }
}

Stats stats() { return g_stats; }

}  // namespace engine::routine_frames
