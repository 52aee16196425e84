#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "huge_page_allocator.h"
#include "string_arena.h"

namespace zwirnel {

// A hash set of strings, each recorded with an index the caller gives it:
// finds the index of a string equal to a given one, or records the string
// with a new index. Open addressing with linear probing; each slot keeps the
// string's hash, so growing never reads the strings again, and where its
// record lies (the index, then the string and a NUL), so a look-up reads the
// slot and the record only. A slot takes eight bytes.
//
// In a large set both lie far apart in memory. A caller that knows its next
// strings early fetches them ahead, the slot first and the string once the
// slot is at hand, so that each look-up finds what it reads in the cache.
class StringIndex {
 public:
  static uint32_t HashOf(std::string_view key);

  // When a string equal to key (whose hash is hash) is recorded, returns its
  // index and false. Otherwise records a copy of key with newIndex and
  // returns newIndex and true. key holds no NUL. Raises ResourcesExhausted
  // when the records would take more than 4 GiB.
  std::pair<uint32_t, bool> FindOrInsert(std::string_view key, uint32_t hash, uint32_t newIndex);

  // The stages of fetching ahead for a string with the hash given: its
  // slot, then the string the slot names. The second reads what the first
  // fetched.
  void FetchSlot(uint32_t hash) const;
  void FetchString(uint32_t hash) const;

  // Frees the table and the strings; the index is empty afterwards.
  void Clear();

 private:
  struct Slot {
    uint32_t record = 0;  // where the record lies (Record); 0: empty
    uint32_t hash = 0;
  };

  static constexpr size_t kSlotsALine = 64 / sizeof(Slot);

  // The record a slot names, and the number a new one is named by.
  const char* Record(const Slot& slot) const;
  uint32_t Add(std::string_view key, uint32_t index);
  bool Holds(const Slot& slot, std::string_view key, uint32_t hash) const;
  void Grow();

  LargeVector<Slot> slots_;
  StringArena records_;
  std::string record_;  // the record being added
  size_t used_ = 0;
};

}  // namespace zwirnel
