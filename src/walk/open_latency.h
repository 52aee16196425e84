#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

namespace zwirnel {

// How long opening a directory takes, as an average over about the last 16
// opens, and whether that is slow: at or above a threshold, as a disk or a
// network that has to be asked is. It counts as slow until the first open
// is observed, which then stands for the average: an average begun at the
// threshold would turn slow again at the first open the scheduler held up.
// Each open counts at most twice the threshold, so that a thread the
// scheduler set aside in the middle of a quick open does not count as a
// disk. How slow it is (Average) is told by a second such average, where
// each open counts up to countedUpTo, so that it follows a disk's or a
// network's latency as far as a caller tells them apart. Threads may
// report at once; an update lost then does not matter.
class OpenLatency {
 public:
  explicit OpenLatency(std::chrono::nanoseconds slowFrom, std::chrono::nanoseconds countedUpTo = {})
      : slowFrom_(slowFrom.count()), countedUpTo_(std::max(countedUpTo.count(), 2 * slowFrom_)) {}

  // Why this value: docs/decisions.md, "Open latency".
  void Observe(std::chrono::nanoseconds openTime) {
    Add(average_, std::min(openTime.count(), 2 * slowFrom_));
    Add(latency_, std::min(openTime.count(), countedUpTo_));
    observed_.store(observed_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  bool Slow() const { return SlowFrom(slowFrom_); }
  // How long an open takes, on average; the threshold until one is
  // observed.
  std::chrono::nanoseconds Average() const {
    const int64_t latency = latency_.load(std::memory_order_relaxed);
    return std::chrono::nanoseconds(latency == kNoneObserved ? slowFrom_ : latency);
  }
  // Slow by half as much again, over a few opens at least: where a slow
  // file system is to be told from a quick one whose opens the scheduler
  // held up now and then, the first among them too.
  bool ClearlySlow() const {
    return observed_.load(std::memory_order_relaxed) >= kOpensToTell && SlowFrom(slowFrom_ + slowFrom_ / 2);
  }

 private:
  static constexpr int64_t kNoneObserved = -1;
  // Why this value: docs/decisions.md, "Open latency".
  static constexpr uint64_t kOpensToTell = 4;

  static void Add(std::atomic<int64_t>& average, int64_t time) {
    const int64_t before = average.load(std::memory_order_relaxed);
    average.store(before == kNoneObserved ? time : before + (time - before) / 16, std::memory_order_relaxed);
  }
  bool SlowFrom(int64_t threshold) const {
    const int64_t average = average_.load(std::memory_order_relaxed);
    return average == kNoneObserved || average >= threshold;
  }

  const int64_t slowFrom_;
  const int64_t countedUpTo_;
  std::atomic<int64_t> average_{kNoneObserved};
  std::atomic<int64_t> latency_{kNoneObserved};
  std::atomic<uint64_t> observed_{0};
};

}  // namespace zwirnel
