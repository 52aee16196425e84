/*
 * Counts the process's open descriptors by listing /proc/self/fd, and uses them up on purpose by
 * duplicating descriptor 0 until the lowered limit refuses.
 */
#include "support/descriptors_taken.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <system_error>

namespace zwirnel::testing {

size_t OpenDescriptors() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

size_t OpenDirectoryDescriptors() {
  size_t directories = 0;
  // Looked at through its name in /proc, not the descriptor itself, which
  // another thread may be closing meanwhile.
  for (const std::filesystem::directory_entry& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    // With an error code, an entry that vanished during the listing counts as no directory instead
    // of throwing.
    std::error_code gone;
    if (std::filesystem::is_directory(fd.path(), gone)) ++directories;
  }
  return directories;
}

DescriptorsTaken::DescriptorsTaken() {
  EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &original_), 0);
  // Only the soft limit drops; keeping the hard one lets the destructor raise the soft limit back
  // without privileges.
  const rlimit few{64, original_.rlim_max};
  EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  for (int fd = dup(0); fd >= 0; fd = dup(0)) taken_.push_back(fd);
  EXPECT_FALSE(taken_.empty());
}

DescriptorsTaken::~DescriptorsTaken() {
  for (const int fd : taken_) close(fd);
  EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &original_), 0);
}

// Needs taken_ to be non-empty, since it closes and forgets the last entry.
void DescriptorsTaken::LeaveOneFree() {
  close(taken_.back());
  taken_.pop_back();
}

void DescriptorsTaken::TakeItAgain() { taken_.push_back(dup(0)); }

}  // namespace zwirnel::testing
