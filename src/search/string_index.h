#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "huge_page_allocator.h"

namespace zwirnel {

// A hash set over the strings of a caller's vector, holding their indexes:
// finds the index of a string equal to a given one, or records a new index.
// Open addressing with linear probing; each slot keeps the string's hash, so
// growing never reads the strings again.
class StringIndex {
 public:
  explicit StringIndex(const LargeVector<std::string_view>& keys) : keys_(keys) {}

  // When a key equal to key is recorded, returns its index and false.
  // Otherwise records newIndex, to which the caller gives key, and returns
  // newIndex and true.
  std::pair<uint32_t, bool> FindOrInsert(std::string_view key, uint32_t newIndex);

  // Frees the table; the index is empty afterwards.
  void Clear();

 private:
  struct Slot {
    uint32_t indexPlusOne = 0;  // 0: empty
    uint32_t hash = 0;
  };

  void Grow();

  const LargeVector<std::string_view>& keys_;
  LargeVector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace zwirnel
