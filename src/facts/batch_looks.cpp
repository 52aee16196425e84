#include "batch_looks.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/threads/started_thread.h"

namespace zwirnel {

namespace {

using Clock = std::chrono::steady_clock;

// How long a run of quick looks taken at once is to last: long beside the
// atomic step that hands it out, short beside a batch, so that the threads
// end a batch together.
constexpr std::chrono::nanoseconds kRunLasts = std::chrono::microseconds(50);
constexpr size_t kLongestRun = 256;

}  // namespace

BatchLooks::BatchLooks(size_t threads, std::chrono::nanoseconds slowLook, size_t quickThreads)
    : threads_(std::max<size_t>(threads, 1)),
      slowLook_(slowLook),
      quickThreads_(std::clamp<size_t>(quickThreads, 1, threads_)) {}

BatchLooks::~BatchLooks() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::jthread& helper : helpers_) helper.join();
}

// Before the first batch the first look alone tells how long looks take;
// afterwards the batch before does, as its files lie on the same file
// systems. Slow looks are shared out from the first, each to a thread.
void BatchLooks::Run(size_t count, const std::function<void(size_t)>& look) {
  if (count == 0) return;
  size_t first = 0;
  if (lookTook_.count() == 0) {
    const auto started = Clock::now();
    look(first++);
    lookTook_ = std::max<std::chrono::nanoseconds>(Clock::now() - started, std::chrono::nanoseconds(1));
  }
  const bool slow = lookTook_ >= slowLook_;
  const size_t run = slow ? 1 : std::clamp<size_t>(static_cast<size_t>(kRunLasts / lookTook_), 1, kLongestRun);
  const size_t runs = (count - first + run - 1) / run;
  Batch batch{.look = look,
              .count = count,
              .threads = std::min(slow ? threads_ : quickThreads_, runs),
              .run = run,
              .next = first};
  if (batch.threads > 1 && StartHelpers()) {
    Share(batch);
  } else {
    TakeRuns(batch);
  }
  if (count > first) {
    const int64_t spent = std::max<int64_t>(batch.spent.load(), 1);
    lookTook_ = std::chrono::nanoseconds(spent / static_cast<int64_t>(count - first) + 1);
  }
  // Looks that cost next to nothing (those a caller skips) leave a batch
  // with slow runs in it slow.
  if (batch.slow.load()) lookTook_ = std::max(lookTook_, slowLook_);
}

// The batch is handed to as many helpers as it takes, and taken back once
// none takes part any more: every look taken has then run.
void BatchLooks::Share(Batch& batch) {
  {
    const std::lock_guard lock(mutex_);
    batch_ = &batch;
    ++batchNumber_;
    seats_ = batch.threads - 1;
  }
  for (size_t seat = 1; seat < batch.threads; ++seat) work_.notify_one();
  TakeRuns(batch);
  std::unique_lock lock(mutex_);
  batch_ = nullptr;
  seats_ = 0;
  left_.wait(lock, [this] { return helping_ == 0; });
}

// A run of looks that took slowLook_ a look makes every thread take part,
// one look at a time, for the rest of the batch.
void BatchLooks::TakeRuns(Batch& batch) {
  for (;;) {
    const size_t run = batch.run.load(std::memory_order_relaxed);
    const size_t from = batch.next.fetch_add(run, std::memory_order_relaxed);
    if (from >= batch.count) return;
    const size_t to = std::min(from + run, batch.count);
    const auto started = Clock::now();
    for (size_t at = from; at < to; ++at) batch.look(at);
    const std::chrono::nanoseconds took = Clock::now() - started;
    batch.spent.fetch_add(took.count(), std::memory_order_relaxed);
    if (took < slowLook_ * static_cast<int64_t>(to - from) || batch.slow.exchange(true)) continue;
    batch.run.store(1, std::memory_order_relaxed);
    {
      const std::lock_guard lock(mutex_);
      if (batch_ == &batch) seats_ += threads_ - batch.threads;
    }
    work_.notify_all();
  }
}

bool BatchLooks::StartHelpers() {
  if (!helpersStarted_) {
    helpersStarted_ = true;
    // Where the system gives no more threads: fewer helpers, or none.
    while (helpers_.size() + 1 < threads_) {
      std::optional<std::jthread> helper = StartedThread([this](const std::stop_token&) { Help(); });
      if (!helper) break;
      helpers_.push_back(std::move(*helper));
    }
  }
  return !helpers_.empty();
}

// A helper takes part in a batch once at most, while it has seats left.
void BatchLooks::Help() {
  std::unique_lock lock(mutex_);
  uint64_t helped = 0;  // the number of the last batch taken part in
  for (;;) {
    work_.wait(lock, [&] { return stopping_ || (batch_ != nullptr && seats_ > 0 && batchNumber_ != helped); });
    if (stopping_) return;
    helped = batchNumber_;
    Batch& batch = *batch_;
    --seats_;
    ++helping_;
    lock.unlock();
    TakeRuns(batch);
    lock.lock();
    if (--helping_ == 0) left_.notify_all();
  }
}

}  // namespace zwirnel
