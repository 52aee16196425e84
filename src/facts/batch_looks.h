#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zwirnel {

// Runs a batch of looks at files, each once. Where a look is quick (a disk,
// or folders the system holds in memory) they run one after another on the
// caller's thread; where one takes long (a network file system answers each
// after a round trip) up to a number of threads run them at once. Helpers
// are started when first needed and kept for the next batch; where the
// system gives none, the caller runs them all.
class BatchLooks {
 public:
  // threads: the most that look at once, the caller's included; slowLook:
  // how long a look takes that is worth sharing the others out for.
  // Why this value: docs/decisions.md, "A slow look: 200 µs".
  explicit BatchLooks(size_t threads, std::chrono::nanoseconds slowLook = std::chrono::microseconds(200));
  BatchLooks(const BatchLooks&) = delete;
  BatchLooks& operator=(const BatchLooks&) = delete;
  ~BatchLooks();

  // Runs look(0) to look(count - 1) and returns when all have run; the
  // first tells whether the others are worth sharing out, until one was
  // slow: from then on every batch is shared out whole. look must not
  // raise.
  void Run(size_t count, const std::function<void(size_t)>& look);

 private:
  // Starts the helpers, once; false when the system gives none.
  bool StartHelpers();
  void Help();
  // Takes the next look of the batch and runs it, with the lock held and
  // released around the look; false when none is left to take.
  bool RunNext(std::unique_lock<std::mutex>& lock);

  const size_t threads_;
  const std::chrono::nanoseconds slowLook_;
  bool helpersStarted_ = false;
  bool slowSeen_ = false;  // a look took at least slowLook_
  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  const std::function<void(size_t)>* look_ = nullptr;  // the batch being run
  size_t count_ = 0;
  size_t next_ = 0;      // the next look of the batch to take
  size_t finished_ = 0;  // the looks of the batch run
  bool stopping_ = false;
};

}  // namespace zwirnel
