#include "string_index.h"

#include <functional>

namespace zwirnel {

std::pair<uint32_t, bool> StringIndex::FindOrInsert(std::string_view key, uint32_t newIndex) {
  if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
  const auto hash = static_cast<uint32_t>(std::hash<std::string_view>{}(key));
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
