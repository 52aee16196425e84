#include "batch_folders.h"

#include <fcntl.h>

#include <cerrno>

namespace zwirnel {

namespace {

// Files in a folder of no folders that are looked at one after another as
// the folder is opened, rather than the folder held for them.
constexpr size_t kFilesLookedAtOnOpening = 4;

// What a failed open says of every path through the folder: one that would
// fail the same way (unreachable), or the want of something that a look
// along the whole path may still find.
bool LeavesItUnreachable(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case ELOOP:
    case ENAMETOOLONG: return true;
    default: return false;
  }
}

}  // namespace

BatchFolders::BatchFolders(const std::vector<std::string>& paths, BatchLooks& looks)
    : BatchFolders(paths, looks, nullptr, {}) {}

void BatchFolders::LookAtEach(const std::vector<std::string>& paths, BatchLooks& looks, const FileLook& look,
                              const StopRequested& stop) {
  const BatchFolders walked(paths, looks, &look, stop);
}

// With look, the files of each level are looked at while the next level's
// folders are opened: both need only the descriptors of the level between.
BatchFolders::BatchFolders(const std::vector<std::string>& paths, BatchLooks& looks, const FileLook* look,
                           const StopRequested& stop)
    : paths_(paths), folders_(paths), held_(folders_.Count()), states_(folders_.Count(), State::kAlongThePath) {
  if (look != nullptr) {
    for (const size_t path : folders_.Unnamed()) (*look)(path, Place(path));
  }
  const std::vector<std::vector<size_t>>& levels = folders_.Levels();
  const std::vector<size_t> none;
  for (size_t level = 0; level < levels.size() + (look != nullptr ? 1 : 0) && !(stop && stop()); ++level) {
    const std::vector<size_t>& opening = level < levels.size() ? levels[level] : none;
    const Files files = look != nullptr && level > 0 ? FilesLeftIn(levels[level - 1]) : Files{};
    looks.Run(opening.size() + files.size(), [&](size_t job) {
      if (job < opening.size()) {
        states_[opening[job]] = Open(opening[job], look);
      } else {
        const size_t path = files[job - opening.size()];
        (*look)(path, Place(path));
      }
    });
    if (level > 0) LetGo(levels[level - 1], look != nullptr);
  }
}

FilePlace BatchFolders::Place(size_t path) const {
  const size_t folder = folders_.FolderOf(path);
  return PlaceIn(folder == PathFolders::kNone ? FolderCache::Folder() : held_[folder], path);
}

FilePlace BatchFolders::PlaceIn(const FolderCache::Folder& folder, size_t path) const {
  if (!folder) return AlongThePath(paths_[path]);
  return {.path = paths_[path], .folder = folder->get(), .name = std::string(folders_.FileName(path))};
}

BatchFolders::Files BatchFolders::FilesLeftIn(const std::vector<size_t>& level) const {
  Files files;
  for (const size_t folder : level) {
    if (states_[folder] == State::kFilesLookedAt) continue;
    files.insert(files.end(), folders_[folder].files.begin(), folders_[folder].files.end());
  }
  return files;
}

// Opens the folder from the one above it where that is held, else along
// its whole path; holds it, or says what became of it.
BatchFolders::State BatchFolders::Open(size_t folder, const FileLook* look) {
  const PathFolders::Folder& it = folders_[folder];
  FolderCache::Obtained obtained;
  if (it.parent != PathFolders::kNone && held_[it.parent]) {
    obtained = cache_.OpenIn(held_[it.parent], it.name);
  } else if (it.parent != PathFolders::kNone && states_[it.parent] == State::kUnreachable) {
    return State::kUnreachable;
  } else {
    obtained = cache_.OpenAlongItsPath(std::string(it.parent == PathFolders::kNone ? it.name : it.path));
  }
  if (!obtained.folder) return LeavesItUnreachable(obtained.error) ? State::kUnreachable : State::kAlongThePath;
  if (look != nullptr && !it.holdsFolders && it.files.size() <= kFilesLookedAtOnOpening) {
    for (const size_t path : it.files) (*look)(path, PlaceIn(obtained.folder, path));
    return State::kFilesLookedAt;
  }
  held_[folder] = std::move(obtained.folder);
  return State::kHeld;
}

void BatchFolders::LetGo(const std::vector<size_t>& level, bool withFiles) {
  for (const size_t folder : level) {
    if (!held_[folder] || (!withFiles && !folders_[folder].files.empty())) continue;
    held_[folder].reset();
    states_[folder] = State::kAlongThePath;
  }
}

}  // namespace zwirnel
