#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace zwirnel {

// A queue between one thread that pushes and one that pops, holding at most
// a fixed number of items. The pushing side closes it when it has no more
// items, or with the failure that ended them; either side may cancel it,
// which drops what it holds and lets every wait on both sides end at once. A
// closed queue is opened again, empty, for the next run.
template <class T>
class BoundedQueue {
 public:
  explicit BoundedQueue(size_t capacity) : capacity_(capacity) {}
  BoundedQueue(const BoundedQueue&) = delete;
  BoundedQueue& operator=(const BoundedQueue&) = delete;

  // Adds an item, waiting while the queue is full; false, with the item
  // dropped, when the queue was closed or cancelled.
  bool Push(T item) {
    std::unique_lock lock(mutex_);
    roomMade_.wait(lock, [this] { return closed_ || cancelled_ || items_.size() < capacity_; });
    if (closed_ || cancelled_) return false;
    items_.push_back(std::move(item));
    lock.unlock();
    itemAdded_.notify_one();
    return true;
  }

  // Takes the oldest item, waiting while there is none; nothing when the
  // queue was cancelled, or closed and every item taken. A queue closed with
  // a failure raises it once every item is taken.
  std::optional<T> Pop() {
    std::unique_lock lock(mutex_);
    itemAdded_.wait(lock, [this] { return Poppable(); });
    return PopLocked(lock);
  }

  // As Pop, but calls whileWaiting, with nothing locked, each time it has
  // waited for patience without an item, and then waits on.
  template <class Rep, class Period, class WhileWaiting>
  std::optional<T> Pop(std::chrono::duration<Rep, Period> patience, WhileWaiting&& whileWaiting) {
    std::unique_lock lock(mutex_);
    while (!itemAdded_.wait_for(lock, patience, [this] { return Poppable(); })) {
      lock.unlock();
      whileWaiting();
      lock.lock();
    }
    return PopLocked(lock);
  }

  // The pushing side has no more items: what the queue holds can still be
  // taken, then Pop gives nothing, or raises failure when there is one.
  // Allocates nothing, so it serves when memory has run out.
  void Close(std::exception_ptr failure = nullptr) noexcept {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
      failure_ = failure;
    }
    NotifyAll();
  }

  // Gives the queue up: its items are dropped, Push fails and Pop gives
  // nothing until it is opened again.
  void Cancel() {
    {
      const std::lock_guard lock(mutex_);
      cancelled_ = true;
      items_.clear();
    }
    NotifyAll();
  }

  // Waits until the pushing side has closed the queue.
  void WaitClosed() {
    std::unique_lock lock(mutex_);
    closedChanged_.wait(lock, [this] { return closed_; });
  }

  // Makes a closed queue empty and open again.
  void Reopen() {
    const std::lock_guard lock(mutex_);
    items_.clear();
    closed_ = false;
    cancelled_ = false;
    failure_ = nullptr;
  }

 private:
  bool Poppable() const { return closed_ || cancelled_ || !items_.empty(); }

  std::optional<T> PopLocked(std::unique_lock<std::mutex>& lock) {
    if (cancelled_) return std::nullopt;
    if (items_.empty()) {
      if (failure_) std::rethrow_exception(failure_);
      return std::nullopt;
    }
    T item = std::move(items_.front());
    items_.pop_front();
    lock.unlock();
    roomMade_.notify_one();
    return item;
  }

  void NotifyAll() noexcept {
    itemAdded_.notify_all();
    roomMade_.notify_all();
    closedChanged_.notify_all();
  }

  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable itemAdded_;
  std::condition_variable roomMade_;
  std::condition_variable closedChanged_;
  std::deque<T> items_;
  bool closed_ = false;
  bool cancelled_ = false;
  std::exception_ptr failure_;
};

}  // namespace zwirnel
