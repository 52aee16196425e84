#pragma once

#include <cstddef>

namespace zwirnel {

// How many processors this thread may run on: those of its affinity mask,
// which taskset, a container's cpuset or a batch system may narrow to fewer
// than the machine has online. At least 1.
size_t UsableProcessors();

}  // namespace zwirnel
