#include "facts/batch_looks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/without_threads.h"

namespace zwirnel {
namespace {

constexpr auto kEveryLookSlow = std::chrono::nanoseconds(0);
constexpr auto kEveryLookQuick = std::chrono::hours(1);

// The threads that ran the looks of a batch. The first look after the
// first to run waits (up to a few seconds) until more than one thread has
// run a look, so that a thread quick enough to run every look alone before
// another wakes cannot hide threads that would have taken part.
class ThreadsSeen {
 public:
  explicit ThreadsSeen(bool waitForAnother) : waitForAnother_(waitForAnother) {}

  void Look(size_t at) {
    std::unique_lock lock(mutex_);
    seen_.insert(std::this_thread::get_id());
    another_.notify_all();
    if (at == 0 || !waitForAnother_ || waited_) return;
    waited_ = true;
    another_.wait_for(lock, std::chrono::seconds(5), [this] { return seen_.size() > 1; });
  }
  size_t Count() {
    const std::lock_guard lock(mutex_);
    return seen_.size();
  }

 private:
  const bool waitForAnother_;
  bool waited_ = false;
  std::mutex mutex_;
  std::condition_variable another_;
  std::set<std::thread::id> seen_;
};

// Quick looks of a large batch are spread over as many threads as there
// are processors to run them (quickThreads), slow ones over every thread;
// a small batch of quick looks stays on the caller's thread.
TEST(BatchLooks, SpreadsLooksOverTheThreadsTheirSpeedIsWorth) {
  struct Case {
    const char* what;
    std::chrono::nanoseconds slowLook;
    size_t quickThreads;
    size_t count;
    bool several;
  };
  const Case cases[] = {
      {"quick, a large batch", kEveryLookQuick, 4, 20000, true},
      {"quick, one processor", kEveryLookQuick, 1, 20000, false},
      {"quick, a batch of two", kEveryLookQuick, 4, 2, false},
      {"slow, one processor", kEveryLookSlow, 1, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BatchLooks looks(4, c.slowLook, c.quickThreads);
    for (int batch = 0; batch < 2; ++batch) {
      ThreadsSeen seen(c.several);
      looks.Run(c.count, [&](size_t at) { seen.Look(at); });
      if (c.several) {
        EXPECT_GT(seen.Count(), 1u) << "batch " << batch;
      } else {
        EXPECT_EQ(seen.Count(), 1u) << "batch " << batch;
      }
      EXPECT_LE(seen.Count(), 4u);
    }
  }
}

// A batch whose first looks were slow and whose others cost nothing (a
// caller that skips the files it leaves to looks of another kind) leaves
// the next batch shared out to every thread: its files lie on the same
// slow file system.
TEST(BatchLooks, ABatchWithSlowLooksLeavesTheNextSharedOut) {
  BatchLooks looks(4, std::chrono::milliseconds(1), 1);
  looks.Run(2000, [](size_t at) {
    if (at < 4) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
  ThreadsSeen seen(true);
  looks.Run(200, [&](size_t at) { seen.Look(at); });
  EXPECT_GT(seen.Count(), 1u);
}

// However the looks are spread, each of a batch runs once, batch after
// batch, batches of every size, and Run returns only when all have run.
TEST(BatchLooks, RunsEachLookOfEveryBatchOnce) {
  for (const auto slowLook : {std::chrono::nanoseconds(kEveryLookSlow), std::chrono::nanoseconds(kEveryLookQuick)}) {
    SCOPED_TRACE(slowLook == kEveryLookSlow ? "every look slow" : "every look quick");
    BatchLooks looks(6, slowLook, 6);
    for (const size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{63}, size_t{64}, size_t{65}, size_t{4097},
                               size_t{30000}, size_t{3}}) {
      SCOPED_TRACE(std::to_string(count) + " looks");
      std::vector<std::atomic<int>> ran(count);
      looks.Run(count, [&](size_t at) { ran.at(at).fetch_add(1, std::memory_order_relaxed); });
      size_t once = 0;
      for (const std::atomic<int>& times : ran) once += times.load() == 1 ? 1 : 0;
      EXPECT_EQ(once, count);
    }
  }
}

// Without a thread to help, the caller runs every look, quick or slow.
TEST(BatchLooks, RunsAloneWhereTheSystemGivesNoThread) {
  const int status = testing::ExitStatusWithoutThreads([] {
    for (const auto slowLook : {std::chrono::nanoseconds(kEveryLookSlow), std::chrono::nanoseconds(kEveryLookQuick)}) {
      BatchLooks looks(8, slowLook, 8);
      const std::thread::id caller = std::this_thread::get_id();
      std::atomic<size_t> onTheCaller = 0;
      looks.Run(10000, [&](size_t) { onTheCaller += std::this_thread::get_id() == caller ? 1 : 0; });
      if (onTheCaller != 10000) return 1;
    }
    return 0;
  });
  if (status == 77) GTEST_SKIP() << "threads kept starting";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace zwirnel
