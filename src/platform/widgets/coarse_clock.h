#pragma once

#include <time.h>

#include <chrono>

namespace zwirnel {

// The steady clock's time as of the system's last tick, a few milliseconds
// behind at most, for a fraction of what reading the exact time costs: for
// throttles that are asked far more often than they let through. Both read
// the same clock (CLOCK_MONOTONIC), so their times compare.
inline std::chrono::steady_clock::time_point CoarseSteadyNow() noexcept {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &time);
  return std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec)));
}

}  // namespace zwirnel
