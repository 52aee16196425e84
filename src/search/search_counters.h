#pragma once

#include <cstdint>

namespace zwirnel {

// The four counters the main window keeps for a search run.
struct SearchCounters {
  int32_t ProgressPhase = 0;  // position 0 to 7 of the rotating mark
  int32_t RefreshCount = 0;   // progress steps since the last forced refresh
  int32_t FileCount = 0;      // files met by the scan in this run
  int32_t DirCount = 0;       // subdirectories met by the scan in this run
};

}  // namespace zwirnel
