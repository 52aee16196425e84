#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace zwirnel {

// A queue between one thread that pushes and one that pops, holding at most
// a fixed number of items. The pushing side closes it when it has no more
// items, or with the failure that ended them; either side may cancel it,
// which drops what it holds and lets every wait on both sides end at once. A
// closed queue is opened again, empty, for the next run.
//
// A side that has to wait sleeps until the other has made a batch's worth:
// the popping side until wakeBatch items are there (or the queue is closed),
// the pushing side until there is room for wakeBatch items. So two sides of
// about the same speed wake each other once a batch, not once an item.
//
// The popping side takes every item that waits at once, and then pops the
// ones it took without locking anything: so the two sides meet once a
// batch, not once an item. At most capacity items wait to be taken, and as
// many more may have been taken and not popped yet. The items lie in rings
// that grow to the most they held, so that a steady stream of items
// allocates nothing.
template <class T>
class BoundedQueue {
 public:
  explicit BoundedQueue(size_t capacity, size_t wakeBatch = 1)
      : capacity_(capacity), wakeBatch_(std::clamp<size_t>(wakeBatch, 1, capacity / 2 > 0 ? capacity / 2 : 1)) {}
  BoundedQueue(const BoundedQueue&) = delete;
  BoundedQueue& operator=(const BoundedQueue&) = delete;

  // Adds an item, waiting while the queue is full; false, with the item
  // dropped, when the queue was closed or cancelled.
  bool Push(T item) {
    std::unique_lock lock(mutex_);
    roomMade_.wait(lock, [this] { return closed_ || cancelled_ || items_.Size() + wakeBatch_ <= capacity_; });
    if (closed_ || cancelled_) return false;
    items_.Push(std::move(item));
    const bool batchMade = items_.Size() == wakeBatch_;
    lock.unlock();
    if (batchMade) itemAdded_.notify_one();
    return true;
  }

  // Takes the oldest item, waiting while there is none (for a batch, when
  // it has to wait); nothing when the queue was cancelled, or closed and
  // every item taken. A queue closed with a failure raises it once every
  // item is taken.
  std::optional<T> Pop() {
    if (std::optional<T> item = NextTaken()) return item;
    std::unique_lock lock(mutex_);
    if (items_.Empty()) itemAdded_.wait(lock, [this] { return BatchPoppable(); });
    return TakeAll(lock);
  }

  // As Pop, but waits for a batch no longer than patience; then it takes
  // what there is, or calls whileWaiting, with nothing locked, and waits on.
  template <class Rep, class Period, class WhileWaiting>
  std::optional<T> Pop(std::chrono::duration<Rep, Period> patience, WhileWaiting&& whileWaiting) {
    if (std::optional<T> item = NextTaken()) return item;
    std::unique_lock lock(mutex_);
    while (items_.Empty() && !itemAdded_.wait_for(lock, patience, [this] { return BatchPoppable(); })) {
      if (!items_.Empty()) break;
      lock.unlock();
      whileWaiting();
      lock.lock();
    }
    return TakeAll(lock);
  }

  // The pushing side has no more items: what the queue holds can still be
  // taken, then Pop gives nothing, or raises failure when there is one.
  // Allocates nothing, so it serves when memory has run out.
  void Close(std::exception_ptr failure = nullptr) noexcept {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
      failure_ = std::move(failure);
    }
    NotifyAll();
  }

  // Gives the queue up: its items are dropped, Push fails and Pop gives
  // nothing until it is opened again.
  void Cancel() {
    {
      const std::lock_guard lock(mutex_);
      cancelled_ = true;
      items_.Clear();
    }
    NotifyAll();
  }

  // Waits until the pushing side has closed the queue.
  void WaitClosed() {
    std::unique_lock lock(mutex_);
    closedChanged_.wait(lock, [this] { return closed_; });
  }

  // Makes a closed queue empty and open again; called by the popping side.
  void Reopen() {
    taken_.Clear();
    const std::lock_guard lock(mutex_);
    items_.Clear();
    closed_ = false;
    cancelled_ = false;
    failure_ = nullptr;
  }

 private:
  // Items first in, first out, in a vector used round.
  class Ring {
   public:
    size_t Size() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // Drops the items; the ring keeps its room.
    void Clear() {
      while (count_ > 0) Pop();
      first_ = 0;
    }
    void Push(T item) {
      if (count_ == slots_.size()) Grow();
      slots_[(first_ + count_) % slots_.size()] = std::move(item);
      ++count_;
    }
    T Pop() {
      T item = std::move(slots_[first_]);
      first_ = (first_ + 1) % slots_.size();
      --count_;
      return item;
    }

   private:
    void Grow() {
      std::vector<T> grown(std::max<size_t>(8, 2 * slots_.size()));
      for (size_t k = 0; k < count_; ++k) grown[k] = std::move(slots_[(first_ + k) % slots_.size()]);
      slots_ = std::move(grown);
      first_ = 0;
    }

    std::vector<T> slots_;
    size_t first_ = 0;
    size_t count_ = 0;
  };

  bool BatchPoppable() const { return closed_ || cancelled_ || items_.Size() >= wakeBatch_; }

  // The next of the items taken at once, unless the queue was cancelled
  // since; on the popping side, with nothing locked.
  std::optional<T> NextTaken() {
    if (taken_.Empty()) return std::nullopt;
    if (cancelled_) {
      taken_.Clear();
      return std::nullopt;
    }
    return taken_.Pop();
  }

  // Takes every item that waits, with none taken and not popped, and pops
  // the first.
  std::optional<T> TakeAll(std::unique_lock<std::mutex>& lock) {
    if (cancelled_) return std::nullopt;
    if (items_.Empty()) {
      if (failure_) std::rethrow_exception(failure_);
      return std::nullopt;
    }
    const bool roomMade = items_.Size() + wakeBatch_ > capacity_;
    std::swap(items_, taken_);
    lock.unlock();
    if (roomMade) roomMade_.notify_one();
    return taken_.Pop();
  }

  void NotifyAll() noexcept {
    itemAdded_.notify_all();
    roomMade_.notify_all();
    closedChanged_.notify_all();
  }

  const size_t capacity_;
  const size_t wakeBatch_;
  std::mutex mutex_;
  std::condition_variable itemAdded_;
  std::condition_variable roomMade_;
  std::condition_variable closedChanged_;
  Ring items_;
  Ring taken_;  // the popping side's own
  bool closed_ = false;
  std::atomic<bool> cancelled_ = false;
  std::exception_ptr failure_;
};

}  // namespace zwirnel
