#include "facts_lookup.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "any_length_path.h"
#include "path_folders.h"

namespace zwirnel {

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// A folder's state instead of a descriptor: its files are looked at along
// their whole paths, and the folders in it opened along theirs (the system
// gave no descriptor for it).
constexpr int kAlongThePath = -1;
// Its files were looked at as it was opened, and it was closed (too many
// were held, or it was not worth holding): the folders in it are opened
// along their whole paths.
constexpr int kNotHeld = -2;
// Nothing in or below it can be reached: it is missing, no folder, or not
// to be searched, and so is every path through it.
constexpr int kUnreachable = -3;
// A folder that holds no folders and at most this many files is not held:
// its files are looked at one after another as it is opened.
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

// Opens the folders of the paths level by level, each from its parent, and
// looks at each file from its folder, both many at once.
class FolderByFolder {
  using Files = std::vector<std::pair<size_t, size_t>>;  // folder, path

 public:
  FolderByFolder(const std::vector<std::string>& paths, std::vector<std::optional<FileFacts>>& facts)
      : paths_(paths), facts_(facts), folders_(paths), states_(folders_.Count(), kAlongThePath) {}

  void Run(BatchLooks& looks) {
    for (const size_t path : folders_.Unnamed()) facts_[path] = FactsOf(paths_[path]);
    const std::vector<std::vector<size_t>>& levels = folders_.Levels();
    for (size_t level = 0; level <= levels.size(); ++level) {
      // The folders of this level are opened while the files of the one
      // above are looked at: both need only that level's descriptors.
      const std::vector<size_t> none;
      const std::vector<size_t>& opening = level < levels.size() ? levels[level] : none;
      const Files files = level > 0 ? FilesLeftIn(levels[level - 1]) : Files{};
      looks.Run(opening.size() + files.size(), [&](size_t job) {
        if (job < opening.size()) {
          states_[opening[job]] = Open(opening[job]);
        } else {
          const auto [folder, path] = files[job - opening.size()];
          LookAt(folder, path);
        }
      });
      if (level > 0) Close(levels[level - 1]);
    }
  }

 private:
  // The files of these folders that are still to be looked at.
  Files FilesLeftIn(const std::vector<size_t>& level) const {
    Files files;
    for (const size_t folder : level) {
      if (states_[folder] == kNotHeld || states_[folder] == kUnreachable) continue;
      for (const size_t path : folders_[folder].files) files.emplace_back(folder, path);
    }
    return files;
  }

  // The folder's descriptor, to be held, or its state.
  int Open(size_t folder) {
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
    if (WorthHolding(it) && held_.fetch_add(1) < FactsLookup::kMostFoldersHeld) return fd;
    if (WorthHolding(it)) held_.fetch_sub(1);
    for (const size_t path : it.files) LookThrough(fd, path);
    close(fd);
    return kNotHeld;
  }

  // A folder is held for opening the folders in it from there, or for
  // looking at its files many at once; a few files alone are looked at as
  // it is opened.
  static bool WorthHolding(const PathFolders::Folder& folder) {
    return folder.holdsFolders || folder.files.size() > kFilesLookedAtOnOpening;
  }

  void LookThrough(int folder, size_t path) { facts_[path] = FactsOf(folder, std::string(folders_.FileName(path))); }

  void LookAt(size_t folder, size_t path) {
    if (states_[folder] >= 0) return LookThrough(states_[folder], path);
    facts_[path] = FactsOf(paths_[path]);
  }

  void Close(const std::vector<size_t>& level) {
    for (const size_t folder : level) {
      if (states_[folder] < 0) continue;
      close(states_[folder]);
      states_[folder] = kNotHeld;
      held_.fetch_sub(1);
    }
  }

  const std::vector<std::string>& paths_;
  std::vector<std::optional<FileFacts>>& facts_;
  const PathFolders folders_;
  std::vector<int> states_;  // each folder's descriptor while held, or its state
  std::atomic<size_t> held_{0};
};

}  // namespace

std::vector<std::optional<FileFacts>> FactsLookup::Of(const std::vector<std::string>& paths) {
  std::vector<std::optional<FileFacts>> facts(paths.size());
  FolderByFolder(paths, facts).Run(looks_);
  return facts;
}

}  // namespace zwirnel
