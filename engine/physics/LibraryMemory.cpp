#include "engine/physics/LibraryMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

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
constinit Stats g_stats;

std::size_t ClassOf(std::size_t size) {
  const std::size_t index = size == 0 ? 0 : (size - 1) / kClassBytes;
  return index < kClassCount ? index : kClassCount;
}

constexpr std::size_t BlockBytes(std::size_t index) { return sizeof(Header) + (index + 1) * kClassBytes; }
constexpr std::size_t SlabBlocks(std::size_t index) { return std::max(kSlabBlocks, kSlabBytes / BlockBytes(index)); }

// An idle block is poisoned past its link, so that the library using a block after freeing it still trips
// the sanitizer.
void Push(std::size_t index, void* block) {
  g_lists[index] = ::new (block) IdleBlock{g_lists[index]};
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(static_cast<Header*>(block) + 1, BlockBytes(index) - sizeof(Header));
#endif
}

IdleBlock* Pop(std::size_t index) {
  IdleBlock* idle = g_lists[index];
  if (!idle) return nullptr;
  g_lists[index] = idle->next;
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<Header*>(idle) + 1, BlockBytes(index) - sizeof(Header));
#endif
  return idle;
}

void* Allocate(std::size_t size) {
  const std::size_t index = ClassOf(size);
  void* block = nullptr;
  if (index == kClassCount) {
    ++g_stats.heapAllocations;
    block = std::malloc(sizeof(Header) + size);
  } else if (IdleBlock* idle = Pop(index)) {
    ++g_stats.reuses;
    block = idle;
  } else {
    ++g_stats.heapAllocations;
    auto* slab = static_cast<unsigned char*>(std::malloc(SlabBlocks(index) * BlockBytes(index)));
    if (slab)
      for (std::size_t i = SlabBlocks(index) - 1; i > 0; --i) Push(index, slab + i * BlockBytes(index));
    block = slab;
  }
  if (!block) throw std::bad_alloc();
  return ::new (block) Header{index} + 1;
}

void Free(void* memory) {
  if (!memory) return;
  Header* header = static_cast<Header*>(memory) - 1;
  if (header->index < kClassCount) Push(header->index, header);
  else std::free(header);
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
