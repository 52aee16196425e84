#include "usable_processors.h"

#include <sched.h>

#include <thread>

namespace zwirnel {

// std::thread::hardware_concurrency counts the processors online, whatever
// the mask allows; it stands in only where the mask cannot be read.
size_t UsableProcessors() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
    const int allowed = CPU_COUNT(&mask);
    if (allowed > 0) return static_cast<size_t>(allowed);
  }
  const unsigned online = std::thread::hardware_concurrency();
  return online > 0 ? online : 1;
}

}  // namespace zwirnel
