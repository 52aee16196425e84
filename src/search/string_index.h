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
//
// A look-up reads the slot, then the caller's vector, then the string: three
// places far apart in a large set. A caller that knows its next keys early
// asks for them ahead, one stage after the other, so that each look-up finds
// what it reads at hand.
class StringIndex {
 public:
  explicit StringIndex(const LargeVector<std::string_view>& keys) : keys_(keys) {}

  static uint32_t HashOf(std::string_view key);

  // When a key equal to key (whose hash is hash) is recorded, returns its
  // index and false. Otherwise records newIndex, to which the caller gives
  // key, and returns newIndex and true.
  std::pair<uint32_t, bool> FindOrInsert(std::string_view key, uint32_t hash, uint32_t newIndex);

  // The stages of fetching ahead, for a key with the hash given: its slot,
  // then the vector's entry the slot names, then that entry's string. Each
  // reads only what the one before fetched.
  void FetchSlot(uint32_t hash) const;
  void FetchEntry(uint32_t hash) const;
  void FetchString(uint32_t hash) const;

  // Frees the table; the index is empty afterwards.
  void Clear();

 private:
  struct Slot {
    uint32_t indexPlusOne = 0;  // 0: empty
    uint32_t hash = 0;
  };

  void Grow();
  // The slot where a look-up for hash begins, or nullptr in an empty table.
  const Slot* HomeSlot(uint32_t hash) const { return slots_.empty() ? nullptr : &slots_[hash & (slots_.size() - 1)]; }

  const LargeVector<std::string_view>& keys_;
  LargeVector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace zwirnel
