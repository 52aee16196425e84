#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "batch_looks.h"
#include "folder_cache.h"
#include "path_folders.h"
#include "platform/files/file_place.h"

namespace zwirnel {

// The folders of a batch of files, opened from a folder cache of its own and
// held, so that each file can be reached from its own folder: level by
// level from where the paths start, each folder from the one above it,
// many at once where that waits for the file system (looks). A folder that
// holds only folders is let go of once they are open.
//
// At most kMostHeld are held at once, and no more than a quarter of the
// descriptors the process may have, so that the files can still be opened;
// beyond, and where the system gives no descriptor, a folder is reached
// along its whole path and its files are too: every file is reached as
// along its path, only at less cost.
class BatchFolders {
 public:
  // Why this value: docs/decisions.md, "Held folders: a quarter of the descriptors".
  static constexpr size_t kMostHeld = 256;

  // What is done with a file from its place.
  using FileLook = std::function<void(size_t path, const FilePlace& place)>;
  // Whether the work is to stop.
  using StopRequested = std::function<bool()>;

  // Keeps views into paths, which must outlive it.
  BatchFolders(const std::vector<std::string>& paths, BatchLooks& looks);
  BatchFolders(const BatchFolders&) = delete;
  BatchFolders& operator=(const BatchFolders&) = delete;

  // The place of the file at paths[path].
  FilePlace Place(size_t path) const;

  // Runs look for each file, many at once, from its place, without holding
  // the folders: the files of a level are looked at while the folders of
  // the next are opened, and each folder is let go of once its files were
  // looked at and its folders opened; a folder with only a few files and no
  // folders has them looked at as it is opened, and is not held at all.
  // Once stop (when given) says so, no further level is opened, nor its
  // files looked at.
  static void LookAtEach(const std::vector<std::string>& paths, BatchLooks& looks, const FileLook& look,
                         const StopRequested& stop = {});

 private:
  BatchFolders(const std::vector<std::string>& paths, BatchLooks& looks, const FileLook* look,
               const StopRequested& stop);

  // What became of a folder of the batch.
  enum class State : uint8_t {
    kHeld,
    // It, the folders in it and its files are reached along their whole
    // paths: too many were held, the system gave no descriptor, or it was
    // let go of.
    kAlongThePath,
    // Nothing in or below it can be reached: it is missing, no folder, or
    // not to be searched, and so is every path through it.
    kUnreachable,
    // Its files were looked at as it was opened, and it was let go of then.
    kFilesLookedAt,
  };

  // The place of a file in the folder held as folder, or along its path
  // where it is none.
  FilePlace PlaceIn(const FolderCache::Folder& folder, size_t path) const;
  using Files = std::vector<size_t>;
  // The files of the folders of a level that are left to look at.
  Files FilesLeftIn(const std::vector<size_t>& level) const;
  State Open(size_t folder, const FileLook* look);
  // Closes the folders of a level, their own folders being open now: all
  // of them, or those that hold no files.
  void LetGo(const std::vector<size_t>& level, bool withFiles);

  const std::vector<std::string>& paths_;
  const PathFolders folders_;
  // Why this value: docs/decisions.md, "Held folders: a quarter of the descriptors".
  FolderCache cache_{kMostHeld, 4};        // let go of after the folders it holds
  std::vector<FolderCache::Folder> held_;  // each folder while it is held
  std::vector<State> states_;
};

}  // namespace zwirnel
