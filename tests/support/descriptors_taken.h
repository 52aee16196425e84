#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <vector>

namespace zwirnel::testing {

// How many descriptors the process has open.
size_t OpenDescriptors();
// How many of them are open directories: what a walk holds, without the
// files a run-time library opens now and then (a sanitizer reads
// /proc/self/maps as a thread starts).
size_t OpenDirectoryDescriptors();

// Takes every file descriptor this process may still open, under a limit
// lowered to 64, so that the next open fails with EMFILE; gives them back
// and restores the limit when it goes.
class DescriptorsTaken {
 public:
  DescriptorsTaken();
  DescriptorsTaken(const DescriptorsTaken&) = delete;
  DescriptorsTaken& operator=(const DescriptorsTaken&) = delete;
  ~DescriptorsTaken();

  // Gives one back, so that exactly one open succeeds.
  void LeaveOneFree();
  // Takes the one given back again.
  void TakeItAgain();

 private:
  rlimit original_{};
  std::vector<int> taken_;
};

}  // namespace zwirnel::testing
