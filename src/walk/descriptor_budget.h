#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace zwirnel {

// How many descriptors some threads may hold between them. Taking one never
// blocks; a thread that finds none left can sleep until one comes back,
// from whichever thread gives it back, with or without a lock of its own.
class DescriptorBudget {
 public:
  explicit DescriptorBudget(size_t most) : most_(most) {}

  bool TryTake();
  void Give();
  size_t Held() const { return held_.load(); }

  // How many descriptors came back so far: read it before a TryTake that
  // fails, and WaitForGiveAfter(it) sleeps only while none came back since.
  uint64_t Gives() const;
  // Sleeps until a descriptor comes back after seen gives, or Interrupt.
  void WaitForGiveAfter(uint64_t seen);
  // Wakes every thread that sleeps for a descriptor, and keeps it from
  // sleeping again.
  void Interrupt();

 private:
  const size_t most_;
  std::atomic<size_t> held_{0};
  mutable std::mutex mutex_;
  std::condition_variable given_;
  uint64_t gives_ = 0;
  bool interrupted_ = false;
};

}  // namespace zwirnel
