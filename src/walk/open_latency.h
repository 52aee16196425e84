#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace zwirnel {

// How long opening a directory takes, as an average over about the last 16
// opens, and whether that is slow: at or above a threshold, as a disk or a
// network that has to be asked is. It counts as slow until opens show
// otherwise. Each open counts at most twice the threshold, so that a thread
// the scheduler set aside in the middle of a quick open does not count as a
// disk. Threads may report at once; an update lost then does not matter.
class OpenLatency {
 public:
  explicit OpenLatency(std::chrono::nanoseconds slowFrom) : slowFrom_(slowFrom.count()), average_(slowFrom.count()) {}

  void Observe(std::chrono::nanoseconds openTime) {
    const int64_t time = openTime.count() < 2 * slowFrom_ ? openTime.count() : 2 * slowFrom_;
    const int64_t average = average_.load(std::memory_order_relaxed);
    average_.store(average + (time - average) / 16, std::memory_order_relaxed);
  }
  bool Slow() const { return average_.load(std::memory_order_relaxed) >= slowFrom_; }

 private:
  const int64_t slowFrom_;
  std::atomic<int64_t> average_;
};

}  // namespace zwirnel
