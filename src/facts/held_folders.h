#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "batch_looks.h"
#include "path_folders.h"
#include "platform/files/file_place.h"

namespace zwirnel {

// Opens the folders that hold many files and holds them, so that each file
// can be reached from its own folder: level by level from where the paths
// start, each folder from the one above it (a look-up, with O_PATH: no open
// request to a file server, no read permission needed), many at once where
// that waits for the file system (looks). A folder that holds only folders
// is closed once they are open.
//
// At most kMostHeld are held at once, and no more than a quarter of the
// descriptors the process may have, so that the files can still be opened;
// beyond, and where the system gives no descriptor, a folder is reached
// along its whole path and its files are too: every file is reached as
// along its path, only at less cost.
class HeldFolders {
 public:
  // Why this value: docs/decisions.md, "Held folders: a quarter of the descriptors".
  static constexpr size_t kMostHeld = 256;

  // What is done with a file from its place.
  using FileLook = std::function<void(size_t path, const FilePlace& place)>;
  // Whether the work is to stop.
  using StopRequested = std::function<bool()>;

  // Keeps views into paths, which must outlive it.
  HeldFolders(const std::vector<std::string>& paths, BatchLooks& looks);
  HeldFolders(const HeldFolders&) = delete;
  HeldFolders& operator=(const HeldFolders&) = delete;
  ~HeldFolders();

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
  HeldFolders(const std::vector<std::string>& paths, BatchLooks& looks, const FileLook* look,
              const StopRequested& stop);

  // The place of a file in the folder held as folder, or along its path
  // where folder is a state.
  FilePlace PlaceIn(int folder, size_t path) const;
  using Files = std::vector<size_t>;
  // The files of the folders of a level that are left to look at.
  Files FilesLeftIn(const std::vector<size_t>& level) const;
  int Open(size_t folder, const FileLook* look);
  // Closes the folders of a level, their own folders being open now: all
  // of them, or those that hold no files.
  void LetGo(const std::vector<size_t>& level, bool withFiles);

  const std::vector<std::string>& paths_;
  const PathFolders folders_;
  std::vector<int> states_;  // each folder's descriptor while held, or its state
  const size_t most_;        // held at once
  std::atomic<size_t> held_{0};
};

}  // namespace zwirnel
