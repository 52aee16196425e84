#include "tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "io_error.h"

namespace zwirnel {

namespace {

constexpr int kRootFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr int kSubdirectoryFlags = kRootFlags | O_NOFOLLOW;

enum class EntryKind { kFile, kDirectory, kLinkToDirectory };

bool IsDirectoryAt(int dirFd, const char* name, int flags) {
  struct stat info {};
  return fstatat(dirFd, name, &info, flags) == 0 && S_ISDIR(info.st_mode);
}

bool IsLinkAt(int dirFd, const char* name) {
  struct stat info {};
  return fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// Most file systems tell the kind in the listing; only links and entries of
// unknown kind cost a look at the entry itself.
EntryKind KindOf(int dirFd, const dirent& entry) {
  bool isLink = entry.d_type == DT_LNK;
  if (entry.d_type == DT_DIR) return EntryKind::kDirectory;
  if (entry.d_type == DT_UNKNOWN) {
    if (IsDirectoryAt(dirFd, entry.d_name, AT_SYMLINK_NOFOLLOW)) return EntryKind::kDirectory;
    isLink = IsLinkAt(dirFd, entry.d_name);
  }
  if (isLink && IsDirectoryAt(dirFd, entry.d_name, 0)) return EntryKind::kLinkToDirectory;
  return EntryKind::kFile;
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The next entry of listing that a walk hands over; false at its end.
bool NextListed(DIR* listing, const char*& name, bool& isDirectory) {
  while (const dirent* entry = readdir(listing)) {
    if (IsDotOrDotDot(entry->d_name)) continue;
    const EntryKind kind = KindOf(dirfd(listing), *entry);
    if (kind == EntryKind::kLinkToDirectory) continue;
    name = entry->d_name;
    isDirectory = kind == EntryKind::kDirectory;
    return true;
  }
  return false;
}

bool IdentityOf(int fd, DirectoryIdentity& identity) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  identity = {info.st_dev, info.st_ino};
  return true;
}

bool IsOutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

class Walk {
 public:
  Walk(TreeVisitor& visitor, const WalkOptions& options)
      : visitor_(visitor),
        maxOpen_(std::max<size_t>(options.maxOpenDirectories, 2)),
        oneFileSystem_(options.oneFileSystem) {}
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  ~Walk() {
    for (Frame& frame : frames_) Close(frame);
  }

  int Run(const std::string& root) {
    const int fd = OpenWithRoom(0, [&] { return open(root.c_str(), kRootFlags); });
    if (fd < 0) return errno;
    DirectoryIdentity identity;
    if (const int error = IdentityOrError(fd, identity)) return error;
    Push(fd, identity, root);
    while (!frames_.empty()) Step();
    return 0;
  }

 private:
  struct ReadAheadEntry {
    std::string name;
    bool isDirectory;
  };

  struct Frame {
    DIR* listing = nullptr;  // the open listing, until it is read ahead
    int fd = -1;             // the directory's descriptor; -1 while closed
    std::vector<ReadAheadEntry> readAhead;  // the rest of the listing, read when it had to close
    size_t nextReadAhead = 0;
    size_t nameStart = 0;  // the directory's name in names_
    size_t nameLength = 0;
    DirectoryIdentity identity;
  };

  void Step() {
    const char* name = nullptr;
    bool isDirectory = false;
    if (!NextEntry(frames_.back(), name, isDirectory)) {
      Pop();
      visitor_.DirectoryLeft();
    } else if (!isDirectory) {
      visitor_.FileMet(name);
    } else if (visitor_.SubdirectoryMet(name)) {
      Enter(name);
    }
  }

  static bool NextEntry(Frame& frame, const char*& name, bool& isDirectory) {
    if (frame.listing != nullptr) return NextListed(frame.listing, name, isDirectory);
    if (frame.nextReadAhead == frame.readAhead.size()) return false;
    const ReadAheadEntry& entry = frame.readAhead[frame.nextReadAhead++];
    name = entry.name.c_str();
    isDirectory = entry.isDirectory;
    return true;
  }

  void Enter(const char* name) {
    const int parentFd = DescriptorOfTop();
    const int fd = parentFd < 0 ? -1
                                : OpenWithRoom(frames_.size() - 1,
                                               [&] { return openat(parentFd, name, kSubdirectoryFlags); });
    DirectoryIdentity identity;
    const int error = fd < 0 ? errno : IdentityOrError(fd, identity);
    if (error != 0) {
      visitor_.SubdirectoryNotListed(name, error);
    } else if (oneFileSystem_ && identity.device != frames_.front().identity.device) {
      close(fd);
    } else {
      Push(fd, identity, name);
    }
  }

  // Reads the identity of the directory open at fd; 0, or the errno value
  // that says why not, fd then closed.
  static int IdentityOrError(int fd, DirectoryIdentity& identity) {
    if (IdentityOf(fd, identity)) return 0;
    const int error = errno;
    close(fd);
    return error;
  }

  // Takes fd as the descriptor of a newly entered directory named name.
  void Push(int fd, const DirectoryIdentity& identity, std::string_view name) {
    Frame frame;
    frame.identity = identity;
    frame.listing = fdopendir(fd);
    if (frame.listing == nullptr) {
      close(fd);
      throw std::bad_alloc();
    }
    frame.fd = fd;
    frame.nameStart = names_.size();
    frame.nameLength = name.size();
    names_.append(name);  // name may lie in a frame that push_back moves
    frames_.push_back(std::move(frame));
    ++openCount_;
    visitor_.DirectoryEntered(NameOf(frames_.back()), frames_.back().identity);
  }

  void Pop() {
    Close(frames_.back());
    names_.resize(frames_.back().nameStart);
    frames_.pop_back();
    firstMaybeOpen_ = std::min(firstMaybeOpen_, frames_.size());
  }

  std::string_view NameOf(const Frame& frame) const { return {names_.data() + frame.nameStart, frame.nameLength}; }

  void Close(Frame& frame) {
    if (frame.listing != nullptr) {
      closedir(frame.listing);
    } else if (frame.fd >= 0) {
      close(frame.fd);
    } else {
      return;
    }
    frame.listing = nullptr;
    frame.fd = -1;
    --openCount_;
  }

  // Reads the rest of frame's listing and gives up its descriptor.
  void ReadAheadAndClose(Frame& frame) {
    const char* name = nullptr;
    bool isDirectory = false;
    if (frame.listing != nullptr) {
      while (NextListed(frame.listing, name, isDirectory)) frame.readAhead.push_back({name, isDirectory});
    }
    Close(frame);
  }

  // Closes the open directory nearest the root among frames below limit;
  // false when none is open.
  bool CloseShallowestBelow(size_t limit) {
    for (size_t i = firstMaybeOpen_; i < limit; ++i) {
      if (frames_[i].fd < 0) continue;
      ReadAheadAndClose(frames_[i]);
      firstMaybeOpen_ = i + 1;
      return true;
    }
    return false;
  }

  // Opens a directory with openDirectory, first closing directories below
  // frame keep while the budget is spent, and again whenever the system
  // runs out of descriptors.
  template <typename OpenDirectory>
  int OpenWithRoom(size_t keep, OpenDirectory openDirectory) {
    while (openCount_ >= maxOpen_ && CloseShallowestBelow(keep)) {
    }
    for (;;) {
      const int fd = openDirectory();
      if (fd >= 0 || !IsOutOfDescriptors(errno)) return fd;
      if (!CloseShallowestBelow(keep)) throw EInOutError::FromErrno(errno);
    }
  }

  // The descriptor of the current directory. When it had to close, it is
  // opened again from the nearest open directory above it, one component
  // at a time and never through a link; -1 with errno set when a component
  // is gone or is no longer the directory it was.
  int DescriptorOfTop() {
    const size_t top = frames_.size() - 1;
    if (frames_[top].fd >= 0) return frames_[top].fd;
    size_t from = top;
    while (from > 0 && frames_[from - 1].fd < 0) --from;
    firstMaybeOpen_ = std::min(firstMaybeOpen_, from);
    for (size_t k = from; k <= top; ++k) {
      const std::string name(NameOf(frames_[k]));
      const int parentFd = k == 0 ? -1 : frames_[k - 1].fd;
      const int fd = OpenWithRoom(k == 0 ? 0 : k - 1, [&] {
        return k == 0 ? open(name.c_str(), kRootFlags) : openat(parentFd, name.c_str(), kSubdirectoryFlags);
      });
      if (fd < 0) return -1;
      DirectoryIdentity identity;
      if (!IdentityOf(fd, identity) || identity != frames_[k].identity) {
        close(fd);
        errno = ENOENT;  // the directory that was listed is gone from its place
        return -1;
      }
      frames_[k].fd = fd;
      ++openCount_;
    }
    return frames_[top].fd;
  }

  TreeVisitor& visitor_;
  const size_t maxOpen_;
  const bool oneFileSystem_;
  std::vector<Frame> frames_;
  std::string names_;  // the names of the directories on the current path, back to back
  size_t openCount_ = 0;
  size_t firstMaybeOpen_ = 0;  // every frame below it is closed
};

}  // namespace

int WalkTree(const std::string& root, TreeVisitor& visitor, const WalkOptions& options) {
  return Walk(visitor, options).Run(root);
}

}  // namespace zwirnel
