#include "directory_contents.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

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

// Most file systems tell the kind in the listing; only links and entries of
// unknown kind cost a look at the entry itself.
EntryKind KindOf(int dirFd, unsigned char type, const char* name) {
  bool isLink = type == DT_LNK;
  if (type == DT_DIR) return EntryKind::kDirectory;
  if (type == DT_UNKNOWN) {
    if (IsDirectoryAt(dirFd, name, AT_SYMLINK_NOFOLLOW)) return EntryKind::kDirectory;
    isLink = IsLinkAt(dirFd, name);
  }
  if (isLink && IsDirectoryAt(dirFd, name, 0)) return EntryKind::kLinkToDirectory;
  return EntryKind::kFile;
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

// Reads with getdents64 rather than a DIR stream, which would take the
// descriptor over and close it with the stream.
DirectoryContents ReadDirectoryContents(int fd, const std::function<bool(std::string_view)>& passOver) {
  DirectoryContents contents;
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return contents;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      if (IsDotOrDotDot(entry->d_name) || (passOver && passOver(entry->d_name))) continue;
      const EntryKind kind = KindOf(fd, entry->d_type, entry->d_name);
      if (kind == EntryKind::kLinkToDirectory) continue;
      const std::string_view name(entry->d_name);
      contents.entries.push_back({static_cast<uint32_t>(contents.names.size()), static_cast<uint32_t>(name.size()),
                                  kind == EntryKind::kDirectory});
      contents.names.append(name);
      contents.names += '\0';
    }
  }
}

}  // namespace zwirnel
