#include "string_arena.h"

#include <algorithm>
#include <cstring>

namespace zwirnel {

char* StringArena::Reserve(size_t size) {
  if (blocks_.empty() || capacity_ - used_ < size) {
    capacity_ = std::max(kBlockSize, size);
    blocks_.push_back(std::unique_ptr<char[]>(new char[capacity_]));  // left uninitialised: only written
    used_ = 0;
  }
  char* start = blocks_.back().get() + used_;
  used_ += size;
  return start;
}

std::string_view StringArena::Store(std::string_view first, std::string_view second) {
  const size_t size = first.size() + second.size();
  char* start = Reserve(size);
  if (!first.empty()) std::memcpy(start, first.data(), first.size());
  if (!second.empty()) std::memcpy(start + first.size(), second.data(), second.size());
  return {start, size};
}

void StringArena::DropLast(std::string_view last) { used_ -= last.size(); }

}  // namespace zwirnel
