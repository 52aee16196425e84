/*
 * Counts held descriptors without a lock, while a mutex-guarded tally of returns lets threads
 * sleep without missing one.
 */
#include "descriptor_budget.h"

namespace zwirnel {

bool DescriptorBudget::TryTake() {
  size_t held = held_.load();
  do {
    // A failed exchange reloads held, so the limit is checked against the latest count.
    if (held >= most_) return false;
  } while (!held_.compare_exchange_weak(held, held + 1));
  return true;
}

void DescriptorBudget::Give() {
  // Lowered before gives_ rises, so a woken thread's TryTake already sees this return.
  held_.fetch_sub(1);
  {
    const std::lock_guard lock(mutex_);
    ++gives_;
  }
  given_.notify_all();
}

uint64_t DescriptorBudget::Gives() const {
  const std::lock_guard lock(mutex_);
  return gives_;
}

void DescriptorBudget::WaitForGiveAfter(uint64_t seen) {
  std::unique_lock lock(mutex_);
  given_.wait(lock, [&] { return interrupted_ || gives_ != seen; });
}

void DescriptorBudget::Interrupt() {
  {
    const std::lock_guard lock(mutex_);
    interrupted_ = true;
  }
  given_.notify_all();
}

}  // namespace zwirnel
