/*
 * Hands out room from the last block by advancing an offset, and copies two strings into it as
 * one.
 */
#include "string_arena.h"

#include <algorithm>
#include <cstring>

#include "huge_page_allocator.h"

namespace zwirnel {

void StringArena::FreeBlock::operator()(char* block) const noexcept { FreeLarge(block); }

char* StringArena::Reserve(size_t size) {
  // What is left of the old block stays unused. A string longer than kBlockSize gets a block of
  // exactly its size, which it fills.
  if (blocks_.empty() || capacity_ - used_ < size) {
    capacity_ = std::max(kBlockSize, size);
    blocks_.emplace_back(static_cast<char*>(AllocateLarge(capacity_)));
    used_ = 0;
  }
  char* start = blocks_.back().get() + used_;
  used_ += size;
  stored_ += size;
  return start;
}

std::string_view StringArena::Store(std::string_view first, std::string_view second) {
  const size_t size = first.size() + second.size();
  char* start = Reserve(size);
  if (!first.empty()) std::memcpy(start, first.data(), first.size());
  if (!second.empty()) std::memcpy(start + first.size(), second.data(), second.size());
  return {start, size};
}

}  // namespace zwirnel
