#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "walk/usable_processors.h"

namespace zwirnel {

// Runs a batch of looks at files, each once, on up to a number of threads
// at once. Where a look takes long (a network file system answers each
// after a round trip) every thread takes one look at a time. Where looks
// are quick (a disk, or folders the system holds in memory) a look costs
// the processor its time, so as many threads as there are processors take
// runs of looks that each take some tens of microseconds, so that handing
// them out costs little beside them; a batch shorter than one run stays on
// the caller's thread. Helpers are started when first needed and kept for
// the next batch; where the system gives none, the caller runs them all.
class BatchLooks {
 public:
  // threads: the most that look at once, the caller's included, where
  // looks are slow; slowLook: how long a look takes that is worth a thread
  // of its own; quickThreads: the most that look at once where looks are
  // quick (no more than threads).
  // Why this value: docs/decisions.md, "A slow look: 200 µs".
  explicit BatchLooks(size_t threads, std::chrono::nanoseconds slowLook = std::chrono::microseconds(200),
                      size_t quickThreads = UsableProcessors());
  BatchLooks(const BatchLooks&) = delete;
  BatchLooks& operator=(const BatchLooks&) = delete;
  ~BatchLooks();

  // Runs look(0) to look(count - 1) and returns when all have run. How
  // long the looks of the batch before took on average tells how to share
  // them out; before the first batch, the first look does. look must not
  // raise.
  void Run(size_t count, const std::function<void(size_t)>& look);

  // Whether the looks of the last batch were quick on average; false
  // before the first.
  bool LooksQuick() const { return lookTook_.count() != 0 && lookTook_ < slowLook_; }

 private:
  // A batch being run: its looks are taken a run at a time.
  struct Batch {
    const std::function<void(size_t)>& look;
    const size_t count;
    const size_t threads;            // the most that take part at first, the caller's included
    std::atomic<size_t> run;         // how many looks a thread takes at once
    std::atomic<size_t> next;        // the first look not taken yet
    std::atomic<int64_t> spent = 0;  // nanoseconds the looks took, together
    std::atomic<bool> slow = false;  // a run of looks took slowLook_ a look
  };

  // Runs the batch on the caller's thread and the helpers it takes.
  void Share(Batch& batch);
  // Takes runs of looks of the batch and runs them until none is left.
  void TakeRuns(Batch& batch);
  // Starts the helpers, once; false when the system gives none.
  bool StartHelpers();
  void Help();

  const size_t threads_;
  const std::chrono::nanoseconds slowLook_;
  const size_t quickThreads_;
  // What a look took on average in the last batch; zero before the first.
  std::chrono::nanoseconds lookTook_{0};
  bool helpersStarted_ = false;
  std::vector<std::jthread> helpers_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable left_;
  Batch* batch_ = nullptr;  // the batch being shared out
  uint64_t batchNumber_ = 0;
  size_t seats_ = 0;    // helpers batch_ still takes
  size_t helping_ = 0;  // helpers taking looks of batch_
  bool stopping_ = false;
};

}  // namespace zwirnel
