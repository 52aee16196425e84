#pragma once

#include <time.h>

#include <chrono>

namespace zwirnel {

// A steady clock that reads the time as of the system's last tick, a few
// milliseconds behind at most, for a fraction of what reading the exact time
// costs: for throttles that are asked far more often than they let through.
struct CoarseClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<CoarseClock>;
  static constexpr bool is_steady = true;

  static time_point now() noexcept {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &time);
    return time_point(std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec));
  }
};

}  // namespace zwirnel
