#include "held_folders.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/any_length_path.h"

namespace zwirnel {

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// A folder's state instead of a descriptor: it, the folders in it and its
// files are reached along their whole paths (it was not held: too many
// were, or the system gave no descriptor, or it was let go of).
constexpr int kAlongThePath = -1;
// Nothing in or below it can be reached: it is missing, no folder, or not
// to be searched, and so is every path through it.
constexpr int kUnreachable = -2;
// Its files were looked at as it was opened, and it was let go of then.
constexpr int kFilesLookedAt = -3;
// Files in a folder of no folders that are looked at one after another as
// the folder is opened, rather than the folder held for them.
constexpr size_t kFilesLookedAtOnOpening = 4;

// What a failed open says of every path through the folder: one that would
// fail the same way (kUnreachable), or the want of something that a look
// along the whole path may still find (kAlongThePath).
int StateAfterFailedOpen(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case ELOOP:
    case ENAMETOOLONG: return kUnreachable;
    default: return kAlongThePath;
  }
}

size_t MostToHold() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return HeldFolders::kMostHeld;
  // Why this value: docs/decisions.md, "Held folders: a quarter of the descriptors".
  return std::min<size_t>(HeldFolders::kMostHeld, limit.rlim_cur / 4);
}

}  // namespace

HeldFolders::HeldFolders(const std::vector<std::string>& paths, BatchLooks& looks)
    : HeldFolders(paths, looks, nullptr, {}) {}

void HeldFolders::LookAtEach(const std::vector<std::string>& paths, BatchLooks& looks, const FileLook& look,
                             const StopRequested& stop) {
  const HeldFolders walked(paths, looks, &look, stop);
}

// With look, the files of each level are looked at while the next level's
// folders are opened: both need only the descriptors of the level between.
HeldFolders::HeldFolders(const std::vector<std::string>& paths, BatchLooks& looks, const FileLook* look,
                         const StopRequested& stop)
    : paths_(paths), folders_(paths), states_(folders_.Count(), kAlongThePath), most_(MostToHold()) {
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

HeldFolders::~HeldFolders() {
  for (const int state : states_) {
    if (state >= 0) close(state);
  }
}

FilePlace HeldFolders::Place(size_t path) const {
  const size_t folder = folders_.FolderOf(path);
  return PlaceIn(folder == PathFolders::kNone ? -1 : states_[folder], path);
}

FilePlace HeldFolders::PlaceIn(int folder, size_t path) const {
  if (folder < 0) return AlongThePath(paths_[path]);
  return {.path = paths_[path], .folder = folder, .name = std::string(folders_.FileName(path))};
}

HeldFolders::Files HeldFolders::FilesLeftIn(const std::vector<size_t>& level) const {
  Files files;
  for (const size_t folder : level) {
    if (states_[folder] == kFilesLookedAt) continue;
    files.insert(files.end(), folders_[folder].files.begin(), folders_[folder].files.end());
  }
  return files;
}

// The folder's descriptor, to be held, or its state.
int HeldFolders::Open(size_t folder, const FileLook* look) {
  const PathFolders::Folder& it = folders_[folder];
  int fd = -1;
  if (it.parent == PathFolders::kNone) {
    fd = open(std::string(it.name).c_str(), kFolderFlags);
  } else if (states_[it.parent] >= 0) {
    fd = openat(states_[it.parent], std::string(it.name).c_str(), kFolderFlags);
  } else if (states_[it.parent] == kUnreachable) {
    return kUnreachable;
  } else {
    fd = OpenAnyLength(std::string(it.path), kFolderFlags);
  }
  if (fd < 0) return StateAfterFailedOpen(errno);
  if (look != nullptr && !it.holdsFolders && it.files.size() <= kFilesLookedAtOnOpening) {
    for (const size_t path : it.files) (*look)(path, PlaceIn(fd, path));
    close(fd);
    return kFilesLookedAt;
  }
  if (held_.fetch_add(1) < most_) return fd;
  held_.fetch_sub(1);
  close(fd);
  return kAlongThePath;
}

void HeldFolders::LetGo(const std::vector<size_t>& level, bool withFiles) {
  for (const size_t folder : level) {
    if (states_[folder] < 0 || (!withFiles && !folders_[folder].files.empty())) continue;
    close(states_[folder]);
    states_[folder] = kAlongThePath;
    held_.fetch_sub(1);
  }
}

}  // namespace zwirnel
