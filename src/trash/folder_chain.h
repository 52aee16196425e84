#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/unique_fd.h"

namespace zwirnel {

// A folder opened one name at a time from the root (or the working folder,
// for a relative path) down, never through a symbolic link: each step opens
// the next name relative to the folder before it with O_NOFOLLOW, so a link
// anywhere on the way fails with ELOOP or ENOTDIR instead of leading
// elsewhere. Each step's mount is kept, so that the top directory of the
// folder's mount is known without asking anything more.
class FolderChain {
 public:
  // Opens path; nullopt with errno set when a step fails.
  static std::optional<FolderChain> Open(std::string_view path);

  // The folder itself, open for reading where the user may read it (so it
  // can be synced), else as a path.
  int Fd() const { return steps_.back().fd.get(); }
  uint64_t Mount() const { return steps_.back().mount; }
  // The top directory of the folder's mount: its descriptor, its path and
  // the folder's path below it ("" for the top directory itself).
  int TopFd() const { return steps_[Top()].fd.get(); }
  std::string TopPath() const;
  std::string BelowTop() const;

 private:
  struct Step {
    UniqueFd fd;
    uint64_t mount;
    std::string name;  // "/" or "." where the path starts
  };

  FolderChain() = default;
  size_t Top() const;
  std::string Joined(size_t first, size_t end) const;

  std::vector<Step> steps_;
};

// The mount a descriptor lies on: the kernel's mount id where it tells it
// (Linux 5.8 on), else the device, which tells file systems apart but not
// two mounts of one.
uint64_t MountOf(int fd);

// The folder and the last name of a path ("a/b" gives "a" and "b", "b"
// gives "." and "b").
std::pair<std::string, std::string> SplitFolderAndName(std::string_view path);

}  // namespace zwirnel
