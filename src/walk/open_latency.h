#pragma once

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
// disk. Threads may report at once; an update lost then does not matter.
class OpenLatency {
 public:
  explicit OpenLatency(std::chrono::nanoseconds slowFrom) : slowFrom_(slowFrom.count()) {}

  // Why this value: docs/decisions.md, "Open latency".
  void Observe(std::chrono::nanoseconds openTime) {
    const int64_t time = openTime.count() < 2 * slowFrom_ ? openTime.count() : 2 * slowFrom_;
    const int64_t average = average_.load(std::memory_order_relaxed);
    average_.store(average == kNoneObserved ? time : average + (time - average) / 16, std::memory_order_relaxed);
    observed_.store(observed_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  bool Slow() const { return SlowFrom(slowFrom_); }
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

  bool SlowFrom(int64_t threshold) const {
    const int64_t average = average_.load(std::memory_order_relaxed);
    return average == kNoneObserved || average >= threshold;
  }

  const int64_t slowFrom_;
  std::atomic<int64_t> average_{kNoneObserved};
  std::atomic<uint64_t> observed_{0};
};

}  // namespace zwirnel
