#include "walk/descriptor_budget.h"

#include <gtest/gtest.h>

#include <thread>

namespace zwirnel {
namespace {

TEST(DescriptorBudget, GivesNoMoreThanItHolds) {
  DescriptorBudget budget(2);
  EXPECT_TRUE(budget.TryTake());
  EXPECT_TRUE(budget.TryTake());
  EXPECT_FALSE(budget.TryTake());
  EXPECT_EQ(budget.Held(), 2u);
  budget.Give();
  EXPECT_TRUE(budget.TryTake());
}

// A thread that found none sleeps until another gives one back; a give
// between its look and its sleep is not missed.
TEST(DescriptorBudget, ASleeperWakesForADescriptorGivenBack) {
  DescriptorBudget budget(1);
  ASSERT_TRUE(budget.TryTake());
  const uint64_t seen = budget.Gives();
  ASSERT_FALSE(budget.TryTake());
  std::thread sleeper([&] {
    budget.WaitForGiveAfter(seen);
    EXPECT_TRUE(budget.TryTake());
  });
  budget.Give();
  sleeper.join();

  const uint64_t before = budget.Gives();
  budget.Give();
  budget.WaitForGiveAfter(before);  // given already: does not sleep
}

TEST(DescriptorBudget, InterruptWakesEverySleeper) {
  DescriptorBudget budget(0);
  const uint64_t seen = budget.Gives();
  std::thread first([&] { budget.WaitForGiveAfter(seen); });
  std::thread second([&] { budget.WaitForGiveAfter(seen); });
  budget.Interrupt();
  first.join();
  second.join();
  budget.WaitForGiveAfter(seen);
}

}  // namespace
}  // namespace zwirnel
