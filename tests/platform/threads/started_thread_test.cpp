// A thread for work, or none where the system gives no more: then the work
// is done on the caller's thread where it is to be, and not at all where
// the caller goes on without it.
#include "platform/threads/started_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/without_threads.h"

namespace zwirnel {
namespace {

// Started, the work runs on a thread of its own, which is asked to stop
// and joined when it goes.
TEST(StartedThread, RunsTheWorkOnAThreadOfItsOwnUntilAskedToStop) {
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> elsewhere = false;
  std::atomic<bool> stopped = false;
  {
    std::optional<std::jthread> thread = StartedThread([&](const std::stop_token& stop) {
      elsewhere = std::this_thread::get_id() != caller;
      while (!stop.stop_requested()) std::this_thread::yield();
      stopped = true;
    });
    ASSERT_TRUE(thread.has_value());
  }
  EXPECT_TRUE(elsewhere);
  EXPECT_TRUE(stopped);
}

// Where the system gives no thread: none is started, and only the one that
// is to be done anyway runs here, with a token that never asks it to stop.
TEST(StartedThread, WithoutThreadsDoesTheWorkHereOnlyWhereAsked) {
  const int status = testing::ExitStatusWithoutThreads([] {
    bool ran = false;
    if (StartedThread([&](const std::stop_token&) { ran = true; }) || ran) return 1;
    const std::thread::id caller = std::this_thread::get_id();
    bool here = false;
    bool stoppable = true;
    if (StartedOrDoneHere([&](const std::stop_token& stop) {
          here = std::this_thread::get_id() == caller;
          stoppable = stop.stop_possible();
        })) {
      return 2;
    }
    return here && !stoppable ? 0 : 3;
  });
  if (status == 77) GTEST_SKIP() << "threads kept starting";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace zwirnel
