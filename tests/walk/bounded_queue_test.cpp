#include "walk/bounded_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zwirnel {
namespace {

using namespace std::chrono_literals;

// Waits until count reaches at least want; a test that never gets there is
// ended by CTest's time limit.
void WaitFor(const std::atomic<int>& count, int want) {
  while (count.load() < want) std::this_thread::yield();
}

TEST(BoundedQueue, HandsItemsOverInOrderAcrossThreads) {
  BoundedQueue<int> queue(3);
  std::thread producer([&] {
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(queue.Push(i));
    queue.Close();
  });
  std::vector<int> taken;
  while (std::optional<int> item = queue.Pop()) taken.push_back(*item);
  producer.join();
  ASSERT_EQ(taken.size(), 10000u);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(taken[i], i);
}

// The items lie in a ring that grows as the queue fills: growing while
// the ring runs round its end, and a queue opened again, keep their order.
TEST(BoundedQueue, KeepsTheOrderWhileItsRoomGrowsRoundTheEnd) {
  BoundedQueue<std::string> queue(1000);
  int next = 0;
  int expected = 0;
  for (const int pushes : {5, 10, 40, 3}) {
    for (int i = 0; i < pushes; ++i) ASSERT_TRUE(queue.Push(std::to_string(next++)));
    for (int i = 0; i < 3; ++i) ASSERT_EQ(queue.Pop(), std::to_string(expected++));
  }
  queue.Close();
  while (std::optional<std::string> item = queue.Pop()) ASSERT_EQ(*item, std::to_string(expected++));
  EXPECT_EQ(expected, next);
  queue.Reopen();
  ASSERT_TRUE(queue.Push("neu"));
  queue.Close();
  EXPECT_EQ(queue.Pop(), "neu");
  EXPECT_EQ(queue.Pop(), std::nullopt);
}

TEST(BoundedQueue, PushWaitsWhileFull) {
  BoundedQueue<int> queue(2);
  std::atomic<int> pushed = 0;
  std::thread producer([&] {
    for (int i = 0; i < 3; ++i) {
      queue.Push(i);
      ++pushed;
    }
  });
  WaitFor(pushed, 2);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(pushed.load(), 2);
  EXPECT_EQ(queue.Pop(), 0);
  WaitFor(pushed, 3);
  producer.join();
  EXPECT_EQ(queue.Pop(), 1);
  EXPECT_EQ(queue.Pop(), 2);
}

// The waiting side is called with nothing locked: here it is the one that
// pushes, on its third call.
TEST(BoundedQueue, PopWithPatienceCallsTheWaitingSideUntilAnItemComes) {
  BoundedQueue<int> queue(2);
  int calls = 0;
  const std::optional<int> item = queue.Pop(1ms, [&] {
    if (++calls == 3) queue.Push(7);
  });
  EXPECT_EQ(item, 7);
  EXPECT_EQ(calls, 3);
}

TEST(BoundedQueue, PopWithPatienceWaitsForNothingWhenTheQueueHoldsAnItem) {
  BoundedQueue<int> queue(2);
  queue.Push(1);
  int calls = 0;
  EXPECT_EQ(queue.Pop(1ms, [&] { ++calls; }), 1);
  EXPECT_EQ(calls, 0);
}

// Two sides of about the same speed wake each other once a batch: a pop
// that has to wait sleeps until a batch is there (or the queue closes),
// while one that finds items takes them at once.
TEST(BoundedQueue, WaitingPopSleepsUntilABatchIsMade) {
  BoundedQueue<int> queue(8, 3);
  std::atomic<int> taken = 0;
  std::thread consumer([&] {
    while (queue.Pop()) ++taken;
  });
  for (int item = 0; item < 3; ++item) queue.Push(item);
  WaitFor(taken, 3);
  std::this_thread::sleep_for(20ms);  // the consumer waits on the empty queue
  queue.Push(3);
  queue.Push(4);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(taken.load(), 3) << "two items are not a batch";
  queue.Push(5);
  WaitFor(taken, 6);
  queue.Push(6);
  queue.Close();
  consumer.join();
  EXPECT_EQ(taken.load(), 7) << "closing wakes it for what is left";
}

TEST(BoundedQueue, PopWithPatienceTakesLessThanABatchOnceItsPatienceIsOut) {
  BoundedQueue<int> queue(8, 3);
  std::thread producer([&] { queue.Push(5); });
  int calls = 0;
  EXPECT_EQ(queue.Pop(20ms, [&] { ++calls; }), 5);
  producer.join();
}

TEST(BoundedQueue, ClosedQueueGivesWhatItHoldsThenNothing) {
  BoundedQueue<int> queue(4);
  queue.Push(1);
  queue.Push(2);
  queue.Close();
  EXPECT_FALSE(queue.Push(3));
  EXPECT_EQ(queue.Pop(), 1);
  EXPECT_EQ(queue.Pop(), 2);
  EXPECT_EQ(queue.Pop(), std::nullopt);
}

TEST(BoundedQueue, QueueClosedWithAFailureRaisesItAfterItsItems) {
  BoundedQueue<int> queue(4);
  queue.Push(1);
  queue.Close(std::make_exception_ptr(std::runtime_error("reading failed")));
  EXPECT_EQ(queue.Pop(), 1);
  EXPECT_THROW(queue.Pop(), std::runtime_error);
  queue.Reopen();
  queue.Close();
  EXPECT_EQ(queue.Pop(), std::nullopt);
}

TEST(BoundedQueue, CloseEndsAWaitingPop) {
  BoundedQueue<int> queue(1);
  std::optional<int> item = 7;
  std::thread consumer([&] { item = queue.Pop(); });
  std::this_thread::sleep_for(20ms);
  queue.Close();
  consumer.join();
  EXPECT_EQ(item, std::nullopt);
}

// Cancelling drops what the queue holds and ends a wait on the other side,
// whichever side cancels.
TEST(BoundedQueue, CancelEndsTheOtherSidesWait) {
  {
    SCOPED_TRACE("the popping side cancels while a push waits for room");
    BoundedQueue<int> queue(1);
    queue.Push(1);
    bool pushed = true;
    std::thread producer([&] { pushed = queue.Push(2); });
    std::this_thread::sleep_for(20ms);
    queue.Cancel();
    producer.join();
    EXPECT_FALSE(pushed);
    EXPECT_EQ(queue.Pop(), std::nullopt);
  }
  {
    SCOPED_TRACE("the pushing side cancels while a pop waits for an item");
    BoundedQueue<int> queue(1);
    std::optional<int> item = 7;
    std::thread consumer([&] { item = queue.Pop(); });
    std::this_thread::sleep_for(20ms);
    queue.Cancel();
    consumer.join();
    EXPECT_EQ(item, std::nullopt);
    EXPECT_FALSE(queue.Push(1));
  }
  {
    SCOPED_TRACE("the pushing side cancels while the popping side holds items it took at once");
    BoundedQueue<int> queue(8);
    for (int i = 0; i < 5; ++i) queue.Push(i);
    EXPECT_EQ(queue.Pop(), 0);
    std::thread([&] { queue.Cancel(); }).join();
    EXPECT_EQ(queue.Pop(), std::nullopt);
  }
}

TEST(BoundedQueue, WaitClosedWaitsForThePushingSideAndReopenStartsAfresh) {
  BoundedQueue<int> queue(2);
  queue.Push(1);
  queue.Cancel();
  std::atomic<int> closed = 0;
  std::thread waiter([&] {
    queue.WaitClosed();
    ++closed;
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(closed.load(), 0);
  queue.Close();
  WaitFor(closed, 1);
  waiter.join();
  queue.Reopen();
  EXPECT_TRUE(queue.Push(2));
  EXPECT_EQ(queue.Pop(), 2);
}

}  // namespace
}  // namespace zwirnel
