/*
 * Every block, large or small, comes from the C heap, so FreeLarge needs no size to release it.
 */
#include "huge_page_allocator.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdlib>

namespace zwirnel {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr int kHeapStep = 16 << 20;

}  // namespace

void* AllocateLarge(size_t bytes) {
  if (bytes < kHugePage) {
    // malloc(0) may return null, which would pass for running out of memory.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  // Rounded up to whole huge pages: 3 MiB becomes 4 MiB.
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = std::aligned_alloc(kHugePage, rounded);
  if (block == nullptr) throw std::bad_alloc();
  // Advice only: if refused, the block still works with ordinary pages.
  madvise(block, rounded, MADV_HUGEPAGE);
  return block;
}

void FreeLarge(void* block) noexcept { std::free(block); }

// Set once at start-up, before any thread of a search allocates.
void GrowHeapsInLargeSteps() noexcept { mallopt(M_TOP_PAD, kHeapStep); }  // NOLINT(concurrency-mt-unsafe)

void ReturnFreedMemory() noexcept { malloc_trim(0); }

}  // namespace zwirnel
