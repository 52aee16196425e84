#include "folder_cache.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/any_length_path.h"

namespace zwirnel {

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

size_t MostWithin(size_t most, size_t partOfLimit) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return most;
  return std::min<size_t>(most, limit.rlim_cur / partOfLimit);
}

// The folder a path's part up to a slash names, as the key it is held
// under: without the slashes it ends in, the root as "/".
std::string FolderNamed(std::string_view part) {
  while (!part.empty() && part.back() == '/') part.remove_suffix(1);
  return part.empty() ? std::string("/") : std::string(part);
}

}  // namespace

FolderCache::FolderCache(size_t most, size_t partOfLimit) : most_(MostWithin(most, partOfLimit)) {}

FolderCache::Place FolderCache::PlaceOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (most_ == 0 || slash == std::string::npos || slash + 1 == path.size()) return {{}, AlongThePath(path)};
  Folder folder = Get(FolderNamed(std::string_view(path).substr(0, slash))).folder;
  if (!folder) return {{}, AlongThePath(path)};
  const int fd = folder->get();
  return {std::move(folder), FilePlace{.path = path, .folder = fd, .name = path.substr(slash + 1)}};
}

// A folder's parent is named by a shorter part of its path, so whoever
// waits for a folder being opened waits for one above its own; the parent
// is had before the folder's descriptor is counted, so that a deep path
// costs no more than two at a time.
FolderCache::Obtained FolderCache::Get(const std::string& folder) {
  const size_t slash = folder.rfind('/');
  if (slash == std::string::npos || folder == "/") {
    return Obtain(folder, [&] { return OpenResult::Of(open(folder.c_str(), kFolderFlags)); });
  }
  if (Obtained held = Cached(folder); held.folder) return held;
  const Folder above = Get(FolderNamed(std::string_view(folder).substr(0, slash))).folder;
  if (!above) return {};
  return Obtain(folder, [&] { return OpenResult::Of(openat(above->get(), folder.c_str() + slash + 1, kFolderFlags)); });
}

FolderCache::Obtained FolderCache::OpenIn(const Folder& parent, std::string_view name) {
  if (!TakeDescriptor()) return {};
  const OpenResult opened = OpenResult::Of(openat(parent->get(), std::string(name).c_str(), kFolderFlags));
  return {Counted(opened.fd), opened.error};
}

FolderCache::Obtained FolderCache::OpenAlongItsPath(const std::string& folder) {
  if (!TakeDescriptor()) return {};
  const OpenResult opened = OpenResult::Of(OpenAnyLength(folder, kFolderFlags));
  return {Counted(opened.fd), opened.error};
}

FolderCache::Obtained FolderCache::Cached(const std::string& folder) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto held = folders_.find(folder);
  if (held == folders_.end() || !held->second.folder) return {};
  used_.splice(used_.begin(), used_, held->second.used);
  return {held->second.folder, 0};
}

// A folder being opened stands in the table without a descriptor, and
// whoever wants it meanwhile waits rather than opening it again: the files
// of one folder tend to come together. Its descriptor is counted before it
// is opened.
template <class Open>
FolderCache::Obtained FolderCache::Obtain(const std::string& key, const Open& open) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (auto held = folders_.find(key); held != folders_.end(); held = folders_.find(key)) {
    if (held->second.folder) {
      used_.splice(used_.begin(), used_, held->second.used);
      return {held->second.folder, 0};
    }
    opened_.wait(lock);
  }
  if (!TakeDescriptorLocked()) return {};
  folders_.emplace(key, Entry{{}, used_.end()});
  lock.unlock();
  Obtained obtained;
  try {
    const OpenResult opened = open();
    obtained = {Counted(opened.fd), opened.error};
  } catch (...) {
    lock.lock();
    Keep(key, {});
    opened_.notify_all();
    throw;
  }
  lock.lock();
  Keep(key, obtained.folder);
  opened_.notify_all();
  return obtained;
}

// Without the lock while descriptors are left; with it, to let go of a
// folder no one uses, where none is.
bool FolderCache::TakeDescriptor() {
  for (size_t open = open_.load(); open < most_;) {
    if (open_.compare_exchange_weak(open, open + 1)) return true;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  return TakeDescriptorLocked();
}

bool FolderCache::TakeDescriptorLocked() {
  if (open_.load() >= most_) LetGoOfLeastRecentlyUnused();
  if (open_.load() >= most_) return false;
  ++open_;
  return true;
}

// A folder in use elsewhere stays held: letting go of it would free no
// descriptor. Only the few least recently used are tried, so that a batch
// holding every folder it may costs a new folder little.
void FolderCache::LetGoOfLeastRecentlyUnused() {
  constexpr int kTried = 8;
  int tried = 0;
  for (auto folder = used_.end(); folder != used_.begin() && tried++ < kTried;) {
    const auto held = folders_.find(*--folder);
    if (held->second.folder.use_count() > 1) continue;
    folders_.erase(held);
    used_.erase(folder);
    return;
  }
}

// The descriptor is counted until it is closed, by whichever thread lets
// go of it last.
FolderCache::Folder FolderCache::Counted(int fd) {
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

void FolderCache::Keep(const std::string& folder, const Folder& opened) {
  const auto held = folders_.find(folder);
  if (!opened) {
    folders_.erase(held);
    return;
  }
  held->second.folder = opened;
  used_.push_front(folder);
  held->second.used = used_.begin();
  if (used_.size() > most_) LetGoOfLeastRecentlyUsed();
}

void FolderCache::LetGoOfLeastRecentlyUsed() {
  folders_.erase(used_.back());
  used_.pop_back();
}

}  // namespace zwirnel
