#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace zwirnel {

// Memory for the large tables of a search. Blocks of 2 MiB and more are
// aligned to 2 MiB and marked for transparent huge pages, so that filling
// them costs one page fault per 2 MiB instead of one per 4 KiB; on a
// million files that is most of the time the kernel spends for the search.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* block) noexcept;

// Has the C library grow its heaps 16 MiB at a time rather than by little
// more than each request lacks. A walk's readers each fill a heap of their
// own, and each growth changes the process's mappings, which holds up the
// page faults of every other thread meanwhile: a window that keeps the
// folders it read grew its heaps 6,300 times in a search of a million
// files, 100 times so. Memory not yet written stays the system's; what the
// heaps keep at their tops once freed, ReturnFreedMemory gives back.
void GrowHeapsInLargeSteps() noexcept;

// Gives the memory that a finished search has freed back to the system; the
// C library would otherwise keep much of it for later allocations, and a
// program that stays open after a search would hold it for nothing.
void ReturnFreedMemory() noexcept;

// An allocator for std::vector and the like on AllocateLarge.
template <class T>
struct HugePageAllocator {
  using value_type = T;

  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

  T* allocate(size_t count) {
    if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateLarge(count * sizeof(T)));
  }
  void deallocate(T* block, size_t) noexcept { FreeLarge(block); }

  template <class U>
  bool operator==(const HugePageAllocator<U>&) const noexcept {
    return true;
  }
};

// A vector whose storage comes from AllocateLarge.
template <class T>
using LargeVector = std::vector<T, HugePageAllocator<T>>;

}  // namespace zwirnel
