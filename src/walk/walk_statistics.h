#pragma once

#include <cstdint>
#include <vector>

namespace zwirnel {

// What the threads of a walker did, over every walk it made so far.
struct WalkStatistics {
  // How many directories each thread that lists ahead of the walk listed,
  // by thread; none without such threads (WalkOptions::readersAhead).
  std::vector<uint64_t> listingsByReader;
};

}  // namespace zwirnel
