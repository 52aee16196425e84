#pragma once

#include <sys/types.h>

namespace zwirnel {

// What tells one directory from every other on this machine, however the
// path to it was spelt.
struct DirectoryIdentity {
  dev_t device = 0;
  ino_t inode = 0;

  bool operator==(const DirectoryIdentity&) const = default;
};

}  // namespace zwirnel
