/*
 * Reads a directory stream and sorts each entry into file, directory or link to a directory,
 * dropping the last kind before the caller sees it. The stream is the one piece of state: null
 * stands for a listing that could not be opened, and listing, descending and destruction each
 * check for it. Kinds are looked up relative to the stream's descriptor, so no full path is built.
 */
#include "directory_listing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zwirnel {

namespace {

enum class EntryKind { kFile, kDirectory, kLinkToDirectory };

bool IsDirectoryAt(int dirFd, const char* name, int flags) {
  struct stat info {};
  return fstatat(dirFd, name, &info, flags) == 0 && S_ISDIR(info.st_mode);
}

bool IsLinkAt(int dirFd, const char* name) {
  struct stat info {};
  return fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// An entry of type DT_UNKNOWN, where the file system does not tell the kind, costs up to three
// look-ups. A broken link fails the one that follows it and so ends up as kFile.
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

}  // namespace

DirectoryListing::DirectoryListing(const std::string& directory)
    : dir_(directory.empty() ? nullptr : opendir(directory.c_str())) {}

DirectoryListing::~DirectoryListing() {
  if (dir_ != nullptr) closedir(dir_);
}

DirectoryListing DirectoryListing::Subdirectory(std::string_view name) const {
  if (dir_ == nullptr) return DirectoryListing(nullptr);
  const std::string subdirectory(name);
  const int fd = openat(dirfd(dir_), subdirectory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return DirectoryListing(nullptr);
  // On success the stream owns fd and closedir closes it; only after a failure must it be closed
  // here.
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) close(fd);
  return DirectoryListing(dir);
}

bool DirectoryListing::Next(TSearchRec& entry) {
  if (dir_ == nullptr) return false;
  while (const dirent* found = readdir(dir_)) {
    const EntryKind kind = KindOf(dirfd(dir_), *found);
    if (kind == EntryKind::kLinkToDirectory) continue;
    entry.Name = found->d_name;
    entry.Attr = (kind == EntryKind::kDirectory ? faDirectory : 0) | (found->d_name[0] == '.' ? faHidden : 0);
    return true;
  }
  return false;
}

}  // namespace zwirnel
