#pragma once

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/files/file_place.h"
#include "platform/files/unique_fd.h"

namespace zwirnel {

// The folders that files are reached from, held open for the files that
// come after them, from any number of threads: the one way the program
// keeps folders open to reach files from them, whether files come one by
// one (PlaceOf, Get) or a batch opens the folders of many (BatchFolders,
// which holds what it opens). Each folder is opened once, with O_PATH (no open request to a file server, no
// read permission needed), from the folder above it where that is at hand,
// so that on a network file system a file in a folder reached before costs
// one round trip, not one for each folder of its path.
//
// No more descriptors are open at once than the most it is made with, and
// no more than its part of those the process may have, so that the work
// beside it can still open its own: the folders held and those still in use
// count, and the least recently used that no one uses are let go of. Where a folder cannot
// be opened, or no descriptor is left for it, its files are reached along
// their whole paths.
class FolderCache {
 public:
  // A folder while anyone uses it: its descriptor stays open that long.
  using Folder = std::shared_ptr<const UniqueFd>;
  // A folder asked for, or why there is none: the error of its open, or 0
  // where no descriptor was left for it or its parent could not be had.
  struct Obtained {
    Folder folder;
    int error = 0;
  };

  // At most most descriptors, and no more than one in partOfLimit of those
  // the process may have.
  FolderCache(size_t most, size_t partOfLimit);
  FolderCache(const FolderCache&) = delete;
  FolderCache& operator=(const FolderCache&) = delete;

  // The facts' place of the file at path: from its folder, or along the
  // path. The folder stays open while the place is.
  struct Place {
    Folder folder;
    FilePlace place;
  };
  Place PlaceOf(const std::string& path);

  // The folder at path (no trailing slash but where it is "/"): held, or
  // opened from the folder above it, which is asked for in turn, and held.
  Obtained Get(const std::string& folder);
  // The folder named name in parent, or at path along its whole path,
  // opened within the cache's descriptors but not held by it: for a batch
  // that opens each of its folders once and holds them itself.
  Obtained OpenIn(const Folder& parent, std::string_view name);
  Obtained OpenAlongItsPath(const std::string& folder);

 private:
  struct Entry {
    Folder folder;  // empty while it is opened
    std::list<std::string>::iterator used;
  };

  // What an open gave: a descriptor, or -1 and its error (0 where it
  // could not be tried).
  struct OpenResult {
    int fd = -1;
    int error = 0;
    static OpenResult Of(int fd) { return {fd, fd < 0 ? errno : 0}; }
  };

  // The folder held under key, or the one open gives, kept under key.
  template <class Open>
  Obtained Obtain(const std::string& key, const Open& open);
  // The folder held under key; none while it is opened.
  Obtained Cached(const std::string& folder);
  void Keep(const std::string& folder, const Folder& opened);
  // Counts a descriptor about to be opened, letting go of a folder no one
  // uses where too many are open; false when none is left. Locked: with
  // the lock held.
  bool TakeDescriptor();
  bool TakeDescriptorLocked();
  // With the lock held; the folder is closed once no look holds it.
  void LetGoOfLeastRecentlyUsed();
  // With the lock held: of the few least recently used folders, the first
  // that no one but the cache uses, closing it.
  void LetGoOfLeastRecentlyUnused();
  // The folder of a descriptor just opened, counted until it is closed.
  Folder Counted(int fd);

  const size_t most_;
  std::atomic<size_t> open_{0};  // descriptors open or being opened
  std::mutex mutex_;
  std::condition_variable opened_;
  std::unordered_map<std::string, Entry> folders_;
  std::list<std::string> used_;  // the folders held, the most recently used first
};

}  // namespace zwirnel
