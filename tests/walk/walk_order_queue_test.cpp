#include "walk/walk_order_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace zwirnel {
namespace {

struct Directory {
  std::vector<uint32_t> place;
};
using Entry = std::shared_ptr<Directory>;

// Places of a small tree pushed in a shuffled order come out in the order
// of a sorted list: each directory before its subdirectories, and those
// before its next sibling.
TEST(WalkOrderQueue, GivesDirectoriesInTheWalksOrder) {
  std::vector<std::vector<uint32_t>> places = {{0},       {1},       {0, 0},  {0, 1},    {0, 0, 0}, {2},  {1, 0},
                                               {0, 0, 1}, {1, 0, 0}, {0, 10}, {0, 2, 0}, {2, 0, 0}, {10}, {0, 9}};
  std::vector<std::vector<uint32_t>> pushed = places;
  std::shuffle(pushed.begin(), pushed.end(), std::mt19937(7));
  WalkOrderQueue<Entry> queue;
  for (const auto& place : pushed) queue.Push(std::make_shared<Directory>(Directory{place}));
  std::sort(places.begin(), places.end());
  for (const auto& place : places) {
    ASSERT_FALSE(queue.Empty());
    EXPECT_EQ(queue.Pop()->place, place);
  }
  EXPECT_TRUE(queue.Empty());
}

TEST(WalkOrderQueue, TakeAllEmptiesIt) {
  WalkOrderQueue<Entry> queue;
  queue.Push(std::make_shared<Directory>(Directory{{3}}));
  queue.Push(std::make_shared<Directory>(Directory{{1}}));
  EXPECT_EQ(queue.TakeAll().size(), 2u);
  EXPECT_TRUE(queue.Empty());
}

}  // namespace
}  // namespace zwirnel
