#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

namespace zwirnel {

// Directories waiting to be read, the one a depth-first walk comes to first
// at the front. A directory's place is the path of indexes from the root
// (its index among its parent's subdirectories, and so on up): it comes
// before its subdirectories, and they before whatever follows it in its
// parent's listing. Entry is anything that points to a struct with a place.
template <typename Entry>
class WalkOrderQueue {
 public:
  bool Empty() const { return heap_.empty(); }
  void Push(Entry entry) {
    heap_.push_back(std::move(entry));
    std::push_heap(heap_.begin(), heap_.end(), ComesLater);
  }
  // Takes the entry the walk comes to first.
  Entry Pop() {
    std::pop_heap(heap_.begin(), heap_.end(), ComesLater);
    Entry first = std::move(heap_.back());
    heap_.pop_back();
    return first;
  }
  // Every entry waiting, in no order.
  std::span<const Entry> Waiting() const { return heap_; }
  // Takes every entry that take answers true for, in no order.
  template <typename Take>
  std::vector<Entry> TakeIf(Take take) {
    const auto taken = std::partition(heap_.begin(), heap_.end(), [&](const Entry& entry) { return !take(entry); });
    std::vector<Entry> entries(std::make_move_iterator(taken), std::make_move_iterator(heap_.end()));
    heap_.erase(taken, heap_.end());
    std::make_heap(heap_.begin(), heap_.end(), ComesLater);
    return entries;
  }
  // Every entry waiting, in no order, and none after.
  std::vector<Entry> TakeAll() { return std::exchange(heap_, {}); }

 private:
  static bool ComesLater(const Entry& a, const Entry& b) { return a->place > b->place; }

  std::vector<Entry> heap_;
};

}  // namespace zwirnel
