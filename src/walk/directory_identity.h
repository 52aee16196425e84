#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zwirnel {

// What tells one directory from every other on this machine, however the
// path to it was spelt.
struct DirectoryIdentity {
  dev_t device = 0;
  ino_t inode = 0;

  bool operator==(const DirectoryIdentity&) const = default;
};

struct DirectoryIdentityHash {
  size_t operator()(const DirectoryIdentity& identity) const {
    return std::hash<uint64_t>{}(static_cast<uint64_t>(identity.inode) * 0x9E3779B97F4A7C15u ^
                                 static_cast<uint64_t>(identity.device));
  }
};

}  // namespace zwirnel
