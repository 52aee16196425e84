/*
 * Walks a path folder by folder, holding a descriptor, mount and name for each step, and derives
 * the rest from that list. Open builds the steps, Top finds where the last step's mount begins,
 * and Joined puts the names together again on either side of that point.
 */
#include "trash/folder_chain.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace zwirnel {

uint64_t MountOf(int fd) {
  struct statx facts {};
  if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &facts) == 0 &&
      (facts.stx_mask & STATX_MNT_ID) != 0) {
    return facts.stx_mnt_id;
  }
  struct stat plain {};
  if (fstat(fd, &plain) != 0) return 0;
  return plain.st_dev;
}

std::pair<std::string, std::string> SplitFolderAndName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {".", std::string(path)};
  std::string folder(path.substr(0, slash));
  if (folder.empty()) folder = "/";
  return {folder, std::string(path.substr(slash + 1))};
}

namespace {

// Opens name in the folder at, never through a link: for reading where
// that is allowed, else as a path.
int OpenStep(int at, const char* name) {
  const int flags = O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  const int fd = openat(at, name, O_RDONLY | flags);
  if (fd >= 0 || errno != EACCES) return fd;
  // Opening with O_PATH needs no read permission on the folder itself, so a folder that may only
  // be searched still serves as a step.
  return openat(at, name, O_PATH | flags);
}

}  // namespace

std::optional<FolderChain> FolderChain::Open(std::string_view path) {
  FolderChain chain;
  const bool absolute = path.starts_with('/');
  const std::string start = absolute ? "/" : ".";
  UniqueFd first(OpenStep(AT_FDCWD, start.c_str()));
  if (!first) return std::nullopt;
  // The mount is read while first still holds the descriptor, before Release hands it to the step.
  const uint64_t firstMount = MountOf(first.get());
  chain.steps_.push_back({UniqueFd(first.Release()), firstMount, start});
  size_t at = 0;
  while (at < path.size()) {
    const size_t end = std::min(path.find('/', at), path.size());
    const std::string name(path.substr(at, end - at));
    at = end + 1;
    if (name.empty() || name == ".") continue;
    UniqueFd next(OpenStep(chain.steps_.back().fd.get(), name.c_str()));
    if (!next) return std::nullopt;
    const uint64_t mount = MountOf(next.get());
    chain.steps_.push_back({UniqueFd(next.Release()), mount, name});
  }
  return chain;
}

// With steps "/", "mnt", "usb", "a" on mounts 1, 1, 2, 2 the walk goes from 3 back to 2, so
// TopPath gives "/mnt/usb" and BelowTop "a".
size_t FolderChain::Top() const {
  size_t top = steps_.size() - 1;
  while (top > 0 && steps_[top - 1].mount == steps_.back().mount) --top;
  return top;
}

std::string FolderChain::Joined(size_t first, size_t end) const {
  std::string path;
  for (size_t step = first; step < end; ++step) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += steps_[step].name;
  }
  return path;
}

std::string FolderChain::TopPath() const { return Joined(0, Top() + 1); }

std::string FolderChain::BelowTop() const { return Joined(Top() + 1, steps_.size()); }

}  // namespace zwirnel
