#include "directory_contents.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

namespace zwirnel {

namespace {

enum class EntryKind { kFile, kDirectory, kLinkToDirectory, kLinkToOther };

bool IsDirectoryAt(int dirFd, const char* name, int flags) {
  struct stat info {};
  return fstatat(dirFd, name, &info, flags) == 0 && S_ISDIR(info.st_mode);
}

// The kind of an entry that the listing left open. When even a look at the
// entry fails (a folder that may be read but not searched), only an open
// that is refused with "not a directory" shows a file; anything else is
// taken for a directory, which the walk then fails to enter and names as
// not listed, so a folder is never reported as a file.
EntryKind KindOfUnknown(int dirFd, const char* name) {
  struct stat info {};
  if (fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(info.st_mode)) return EntryKind::kDirectory;
    if (S_ISLNK(info.st_mode))
      return IsDirectoryAt(dirFd, name, 0) ? EntryKind::kLinkToDirectory : EntryKind::kLinkToOther;
    return EntryKind::kFile;
  }
  const int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return EntryKind::kDirectory;
  }
  return errno == ENOTDIR || errno == ELOOP ? EntryKind::kFile : EntryKind::kDirectory;
}

// Most file systems tell the kind in the listing; only links and entries of
// unknown kind cost a look at the entry itself.
EntryKind KindOf(int dirFd, unsigned char type, const char* name) {
  switch (type) {
    case DT_DIR: return EntryKind::kDirectory;
    case DT_LNK: return IsDirectoryAt(dirFd, name, 0) ? EntryKind::kLinkToDirectory : EntryKind::kLinkToOther;
    case DT_UNKNOWN: return KindOfUnknown(dirFd, name);
    default: return EntryKind::kFile;
  }
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

// Reads with getdents64 rather than a DIR stream, which would take the
// descriptor over and close it with the stream.
DirectoryContents ReadDirectoryContents(int fd, const std::function<bool(std::string_view)>& passOver) {
  DirectoryContents contents;
  std::string names;
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) contents.servableAgain = false;
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      if (IsDotOrDotDot(entry->d_name) || (passOver && passOver(entry->d_name))) continue;
      const EntryKind kind = KindOf(fd, entry->d_type, entry->d_name);
      const std::string_view name(entry->d_name);
      if (kind == EntryKind::kLinkToDirectory || kind == EntryKind::kLinkToOther) {
        contents.links.append(name) += kind == EntryKind::kLinkToDirectory ? '/' : '\0';
      }
      if (kind == EntryKind::kLinkToDirectory) continue;
      const bool isDirectory = kind == EntryKind::kDirectory;
      contents.entries.push_back(
          {static_cast<uint32_t>(names.size()), static_cast<uint32_t>(name.size()), isDirectory});
      names.append(name) += isDirectory ? '/' : '\0';
    }
  }
  if (contents.entries.empty()) return contents;
  auto block = std::make_shared_for_overwrite<char[]>(names.size());
  std::memcpy(block.get(), names.data(), names.size());
  contents.names = std::move(block);
  return contents;
}

bool LinksLeadAsListed(int fd, std::string_view links) {
  std::string name;
  for (const char mark : links) {
    if (mark != '/' && mark != '\0') {
      name += mark;
      continue;
    }
    if (IsDirectoryAt(fd, name.c_str(), 0) != (mark == '/')) return false;
    name.clear();
  }
  return true;
}

std::vector<std::string> SubdirectoryNames(const DirectoryContents& contents) {
  std::vector<std::string> names;
  for (const DirectoryContents::Entry& entry : contents.entries) {
    if (entry.isDirectory) names.emplace_back(contents.NameOf(entry));
  }
  return names;
}

}  // namespace zwirnel
