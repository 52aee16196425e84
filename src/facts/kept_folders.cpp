#include "kept_folders.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace zwirnel {

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

size_t MostToKeep() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return KeptFolders::kMostKept;
  // Why this value: docs/decisions.md, "Kept folders: an eighth of the descriptors".
  return std::min<size_t>(KeptFolders::kMostKept, limit.rlim_cur / 8);
}

// The folder a path's part up to a slash names, as the key it is kept
// under: without the slashes it ends in, the root as "/".
std::string FolderNamed(std::string_view part) {
  while (!part.empty() && part.back() == '/') part.remove_suffix(1);
  return part.empty() ? std::string("/") : std::string(part);
}

}  // namespace

KeptFolders::KeptFolders() : most_(MostToKeep()) {}

KeptFolders::Place KeptFolders::PlaceOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (most_ == 0 || slash == std::string::npos || slash + 1 == path.size()) return {{}, AlongThePath(path)};
  Folder folder = Held(FolderNamed(std::string_view(path).substr(0, slash)));
  if (!folder) return {{}, AlongThePath(path)};
  const int fd = folder->get();
  return {std::move(folder), FilePlace{.path = path, .folder = fd, .name = path.substr(slash + 1)}};
}

// A folder being opened stands in the table without a descriptor, and
// whoever wants it meanwhile waits rather than opening it again: the files
// of one folder tend to come together.
KeptFolders::Folder KeptFolders::Held(const std::string& folder) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (auto kept = folders_.find(folder); kept != folders_.end(); kept = folders_.find(folder)) {
    if (kept->second.folder) {
      used_.splice(used_.begin(), used_, kept->second.used);
      return kept->second.folder;
    }
    opened_.wait(lock);
  }
  folders_.emplace(folder, Entry{{}, used_.end()});
  lock.unlock();
  Folder opened;
  try {
    opened = Opened(folder);
  } catch (...) {
    lock.lock();
    Keep(folder, {});
    opened_.notify_all();
    throw;
  }
  lock.lock();
  Keep(folder, opened);
  opened_.notify_all();
  return opened;
}

// A folder's parent is named by a shorter part of its path, so whoever
// waits for a folder being opened waits for one above its own.
KeptFolders::Folder KeptFolders::Opened(const std::string& folder) {
  const size_t slash = folder.rfind('/');
  const bool fromAbove = slash != std::string::npos && folder != "/";
  Folder above;
  if (fromAbove && !(above = Held(FolderNamed(std::string_view(folder).substr(0, slash))))) return {};
  if (!TakeDescriptor()) return {};
  return Holding(fromAbove ? openat(above->get(), folder.c_str() + slash + 1, kFolderFlags)
                           : open(folder.c_str(), kFolderFlags));
}

bool KeptFolders::TakeDescriptor() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (open_.load() >= most_ && !used_.empty()) LetGoOfLeastRecentlyUsed();
  if (open_.load() >= most_) return false;
  ++open_;
  return true;
}

// The descriptor is counted until it is closed, by whichever thread lets
// go of it last.
KeptFolders::Folder KeptFolders::Holding(int fd) {
  if (fd < 0) {
    --open_;
    return {};
  }
  std::unique_ptr<UniqueFd> held;
  try {
    held = std::make_unique<UniqueFd>(fd);
  } catch (...) {
    close(fd);
    --open_;
    throw;
  }
  // Should the shared count not be made, the deleter closes it.
  return {held.release(), [this](const UniqueFd* folder) {
            delete folder;
            --open_;
          }};
}

void KeptFolders::Keep(const std::string& folder, const Folder& opened) {
  const auto kept = folders_.find(folder);
  if (!opened) {
    folders_.erase(kept);
    return;
  }
  kept->second.folder = opened;
  used_.push_front(folder);
  kept->second.used = used_.begin();
  if (used_.size() > most_) LetGoOfLeastRecentlyUsed();
}

void KeptFolders::LetGoOfLeastRecentlyUsed() {
  folders_.erase(used_.back());
  used_.pop_back();
}

}  // namespace zwirnel
