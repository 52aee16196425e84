#include "string_index.h"

#include <functional>

namespace zwirnel {

uint32_t StringIndex::HashOf(std::string_view key) { return static_cast<uint32_t>(std::hash<std::string_view>{}(key)); }

std::pair<uint32_t, bool> StringIndex::FindOrInsert(std::string_view key, uint32_t hash, uint32_t newIndex) {
  if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.indexPlusOne == 0) {
      slot = {newIndex + 1, hash};
      ++used_;
      return {newIndex, true};
    }
    if (slot.hash == hash && keys_[slot.indexPlusOne - 1] == key) return {slot.indexPlusOne - 1, false};
  }
}

void StringIndex::FetchSlot(uint32_t hash) const {
  if (const Slot* slot = HomeSlot(hash)) __builtin_prefetch(slot);
}

void StringIndex::FetchEntry(uint32_t hash) const {
  const Slot* slot = HomeSlot(hash);
  if (slot != nullptr && slot->hash == hash && slot->indexPlusOne != 0)
    __builtin_prefetch(&keys_[slot->indexPlusOne - 1]);
}

void StringIndex::FetchString(uint32_t hash) const {
  const Slot* slot = HomeSlot(hash);
  if (slot != nullptr && slot->hash == hash && slot->indexPlusOne != 0) {
    __builtin_prefetch(keys_[slot->indexPlusOne - 1].data());
  }
}

void StringIndex::Grow() {
  LargeVector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.indexPlusOne == 0) continue;
    size_t at = slot.hash & mask;
    while (slots_[at].indexPlusOne != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void StringIndex::Clear() {
  LargeVector<Slot>().swap(slots_);
  used_ = 0;
}

}  // namespace zwirnel
