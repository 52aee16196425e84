#include "batch_looks.h"

#include <system_error>

namespace zwirnel {

BatchLooks::BatchLooks(size_t threads, std::chrono::nanoseconds slowLook) : threads_(threads), slowLook_(slowLook) {}

BatchLooks::~BatchLooks() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

// One look that takes long went further than memory.
//
// Once one was slow, the looks of later batches are shared out from the
// first: their files lie on the same file systems, and each batch would
// otherwise wait for its first look alone.
void BatchLooks::Run(size_t count, const std::function<void(size_t)>& look) {
  if (count == 0) return;
  size_t first = 0;
  if (!slowSeen_) {
    const auto started = std::chrono::steady_clock::now();
    look(first++);
    slowSeen_ = std::chrono::steady_clock::now() - started >= slowLook_;
  }
  if (count == first || !slowSeen_ || !StartHelpers()) {
    for (size_t at = first; at < count; ++at) look(at);
    return;
  }
  std::unique_lock lock(mutex_);
  look_ = &look;
  count_ = count;
  next_ = finished_ = first;
  work_.notify_all();
  while (RunNext(lock)) {
  }
  done_.wait(lock, [&] { return finished_ == count_; });
  look_ = nullptr;
}

bool BatchLooks::StartHelpers() {
  if (!helpersStarted_) {
    helpersStarted_ = true;
    try {
      while (helpers_.size() + 1 < threads_) helpers_.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {  // fewer helpers, or none
    }
  }
  return !helpers_.empty();
}

void BatchLooks::Help() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || (look_ != nullptr && next_ < count_); });
    if (stopping_) return;
    RunNext(lock);
  }
}

bool BatchLooks::RunNext(std::unique_lock<std::mutex>& lock) {
  if (look_ == nullptr || next_ >= count_) return false;
  const size_t at = next_++;
  const std::function<void(size_t)>& look = *look_;
  lock.unlock();
  look(at);
  lock.lock();
  if (++finished_ == count_) done_.notify_all();
  return true;
}

}  // namespace zwirnel
