#include "engine/physics/LibraryMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <new>

namespace engine::library_memory {
namespace {

// Every block starts with a header naming its class, since the library frees without a size. The header
// keeps the block's 16-byte alignment.
struct alignas(16) Header {
  std::size_t index;  // class, or kClassCount for a block bigger than the biggest class
};
struct IdleBlock {
  IdleBlock* next;
};

// Trivially destructible on purpose: the library may free blocks from static destructors at exit.
constinit IdleBlock* g_lists[kClassCount] = {};
constinit std::size_t g_idleBytes = 0;
constinit Stats g_stats;

std::size_t ClassOf(std::size_t size) {
  const std::size_t index = size == 0 ? 0 : (size - 1) / kClassBytes;
  return index < kClassCount ? index : kClassCount;
}

void* Allocate(std::size_t size) {
  const std::size_t index = ClassOf(size);
  if (index < kClassCount) {
    if (IdleBlock* block = g_lists[index]) {
      g_lists[index] = block->next;
      g_idleBytes -= (index + 1) * kClassBytes;
      ++g_stats.reuses;
      auto* header = ::new (static_cast<void*>(block)) Header{index};
      return header + 1;
    }
  }
  ++g_stats.heapAllocations;
  const std::size_t bytes = index < kClassCount ? (index + 1) * kClassBytes : size;
  void* raw = std::malloc(sizeof(Header) + bytes);
  if (!raw) throw std::bad_alloc();
  return ::new (raw) Header{index} + 1;
}

void Free(void* memory) {
  if (!memory) return;
  Header* header = static_cast<Header*>(memory) - 1;
  const std::size_t index = header->index;
  const std::size_t bytes = (index + 1) * kClassBytes;
  if (index < kClassCount && g_idleBytes + bytes <= kIdleBytes) {
    g_lists[index] = ::new (static_cast<void*>(header)) IdleBlock{g_lists[index]};
    g_idleBytes += bytes;
    return;
  }
  std::free(header);
}

}  // namespace

void Install() {
  static const bool installed = [] {
    btAlignedAllocSetCustom(Allocate, Free);
    return true;
  }();
  (void)installed;
}

Stats stats() { return g_stats; }

}  // namespace engine::library_memory
