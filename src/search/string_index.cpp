/*
 * Finds or records strings by probing a power-of-two table from the slot that the low bits of the
 * hash give. A slot leads to a record in the arena, which holds the caller's index and the string.
 * The fetch methods change nothing, so look-ups give the same results without them.
 */
#include "string_index.h"

#include <cstring>
#include <functional>
#include <string>

#include "platform/files/exceptions.h"

namespace zwirnel {

uint32_t StringIndex::HashOf(std::string_view key) { return static_cast<uint32_t>(std::hash<std::string_view>{}(key)); }

namespace {

// A record's place in 32 bits: its block's number above its offset, plus
// one, as 0 marks an empty slot.
constexpr unsigned kOffsetBits = 22;
static_assert(StringArena::kBlockSize == size_t{1} << kOffsetBits);
// The last block number is left out: its highest offset plus one would wrap to 0, the mark of an
// empty slot.
constexpr size_t kMostBlocks = (size_t{1} << (32 - kOffsetBits)) - 1;

}  // namespace

// Record 4194305 is place 4194304: block 1, offset 0.
const char* StringIndex::Record(const Slot& slot) const {
  const uint32_t place = slot.record - 1;
  return records_.At({place >> kOffsetBits, place & ((uint32_t{1} << kOffsetBits) - 1)});
}

uint32_t StringIndex::Add(std::string_view key, uint32_t index) {
  record_.resize(sizeof index);
  std::memcpy(record_.data(), &index, sizeof index);
  record_.append(key).push_back('\0');
  const StringArena::Place place = records_.PlaceOfLast(records_.Store(record_));
  if (place.block >= kMostBlocks || place.offset >> kOffsetBits != 0) {
    throw ResourcesExhausted("Nicht genug Platz zum Gruppieren der Namen: mehr als 4 GiB");
  }
  return static_cast<uint32_t>((place.block << kOffsetBits | place.offset) + 1);
}

// The stored string may be shorter than key: the comparison stops at its NUL.
bool StringIndex::Holds(const Slot& slot, std::string_view key, uint32_t hash) const {
  if (slot.hash != hash) return false;
  const char* text = Record(slot) + sizeof(uint32_t);
  // key holds no NUL, so equal first bytes prove that the text reaches at least to the byte tested
  // last.
  return std::strncmp(text, key.data(), key.size()) == 0 && text[key.size()] == '\0';
}

std::pair<uint32_t, bool> StringIndex::FindOrInsert(std::string_view key, uint32_t hash, uint32_t newIndex) {
  // Keeps a quarter of the slots empty, so that the probe below ends: 16 slots take 12 strings,
  // and the next call doubles them. A table without slots gets its first 16 here.
  if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.record == 0) {
      slot = {Add(key, newIndex), hash};
      ++used_;
      return {newIndex, true};
    }
    if (Holds(slot, key, hash)) {
      uint32_t index;
      // Records lie back to back without alignment, so the index is copied out.
      std::memcpy(&index, Record(slot), sizeof index);
      return {index, false};
    }
  }
}

void StringIndex::FetchSlot(uint32_t hash) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

// The string is looked for among the slots in the home slot's cache line,
// fetched already, where nearly every look-up ends.
void StringIndex::FetchString(uint32_t hash) const {
  if (slots_.empty()) return;
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask, step = 0; step < kSlotsALine; at = (at + 1) & mask, ++step) {
    const Slot& slot = slots_[at];
    if (slot.record == 0) return;
    if (slot.hash == hash) return __builtin_prefetch(Record(slot));
  }
}

void StringIndex::Grow() {
  LargeVector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.record == 0) continue;
    // The wider mask uses one more bit of the hash: 21 had its home at slot 5 of 16 and has it at
    // 21 of 32.
    size_t at = slot.hash & mask;
    while (slots_[at].record != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void StringIndex::Clear() {
  LargeVector<Slot>().swap(slots_);
  records_ = StringArena();
  used_ = 0;
}

}  // namespace zwirnel
