#include "string_index.h"

#include <cstring>
#include <functional>

namespace zwirnel {

uint32_t StringIndex::HashOf(std::string_view key) { return static_cast<uint32_t>(std::hash<std::string_view>{}(key)); }

// The stored text may be shorter than key: the comparison stops at its NUL.
bool StringIndex::Holds(const Slot& slot, std::string_view key, uint32_t hash) {
  return slot.hash == hash && std::strncmp(slot.text, key.data(), key.size()) == 0 && slot.text[key.size()] == '\0';
}

std::pair<uint32_t, bool> StringIndex::FindOrInsert(std::string_view key, uint32_t hash, uint32_t newIndex) {
  if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.text == nullptr) {
      slot = {texts_.Store(key, std::string_view("", 1)).data(), newIndex, hash};
      ++used_;
      return {newIndex, true};
    }
    if (Holds(slot, key, hash)) return {slot.index, false};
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
    if (slot.text == nullptr) return;
    if (slot.hash == hash) return __builtin_prefetch(slot.text);
  }
}

void StringIndex::Grow() {
  LargeVector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.text == nullptr) continue;
    size_t at = slot.hash & mask;
    while (slots_[at].text != nullptr) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void StringIndex::Clear() {
  LargeVector<Slot>().swap(slots_);
  texts_ = StringArena();
  used_ = 0;
}

}  // namespace zwirnel
