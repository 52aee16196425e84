#pragma once

#include <atomic>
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

// The folders that files were reached from, kept open for the files that
// come after them, from any number of threads: each folder is opened once,
// from the folder above it (a look-up, with O_PATH: no open request to a
// file server, no read permission needed), so that on a network file system
// a file in a folder reached before costs one round trip, not one for each
// folder of its path. Where files come one by one rather than as a batch,
// this does what HeldFolders does for a batch.
//
// No more than a few descriptors are open at once, those of the folders
// kept and of those still in use (the least recently used are let go of),
// and no more than an eighth of those the process may have, so that the
// work beside it can still open its own; where a folder cannot be opened,
// or no descriptor is left for it, its files are reached along their whole
// paths.
class KeptFolders {
 public:
  // Why this value: docs/decisions.md, "Kept folders: an eighth of the descriptors".
  static constexpr size_t kMostKept = 128;

  KeptFolders();
  KeptFolders(const KeptFolders&) = delete;
  KeptFolders& operator=(const KeptFolders&) = delete;

  // The facts' place of the file at path: from its folder's kept
  // descriptor, or along the path. The folder stays open while the place is.
  struct Place {
    std::shared_ptr<const UniqueFd> folder;
    FilePlace place;
  };
  Place PlaceOf(const std::string& path);

 private:
  using Folder = std::shared_ptr<const UniqueFd>;
  struct Entry {
    Folder folder;  // empty while it is opened
    std::list<std::string>::iterator used;
  };

  // The folder at path (no trailing slash but where it is "/"), opened
  // from the one above it; empty where it cannot be.
  Folder Held(const std::string& folder);
  Folder Opened(const std::string& folder);
  void Keep(const std::string& folder, const Folder& opened);
  // Counts a descriptor about to be opened, letting go of the least
  // recently used folder where too many are open; false when none is left.
  bool TakeDescriptor();
  // With the lock held; the folder is closed once no look holds it.
  void LetGoOfLeastRecentlyUsed();
  Folder Holding(int fd);

  const size_t most_;
  std::atomic<size_t> open_{0};  // descriptors open or being opened
  std::mutex mutex_;
  std::condition_variable opened_;
  std::unordered_map<std::string, Entry> folders_;
  std::list<std::string> used_;  // the kept folders, the most recently used first
};

}  // namespace zwirnel
