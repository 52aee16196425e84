/*
 * Wraps system calls on files, folders and links, turning their results into plain values. Links
 * are read by one helper, which serves both the executable's path and the step-by-step resolving
 * of a link chain. Where a failure's cause matters to the caller, errno carries it.
 */
#include "file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zwirnel {

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

namespace {

// What the link at path says, or nothing when it cannot be read.
std::optional<std::string> ReadLink(const std::string& path) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    // A length equal to the buffer's size may mean a cut target, so only a shorter one is
    // accepted; otherwise the buffer doubles, 256 to 512 and on.
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

const std::string& ExecutablePath() {
  // Initialised once, even with several threads calling; a failed read is kept as the empty string
  // too.
  static const std::string path = ReadLink("/proc/self/exe").value_or("");
  return path;
}

int OpenRegularFileForReading(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a FIFO's writer. The type is checked on the open
  // descriptor, so the file checked is the file returned.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
  // Set after close, which may change errno itself.
  const int error = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
  close(fd);
  errno = error;
  return -1;
}

std::vector<std::string> ListSubfolders(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return names;
  // readdir is safe on a listing no other thread reads.
  while (const dirent* entry = readdir(listing)) {  // NOLINT(concurrency-mt-unsafe)
    if (entry->d_name[0] == '.') continue;
    // The entry type only rules out what cannot be a folder; the look-up below, which follows
    // links, decides.
    const bool maybeFolder = entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
    struct stat info {};
    if (maybeFolder && fstatat(dirfd(listing), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(listing);
  return names;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> ResolveLinks(const std::string& path) {
  constexpr int kMostLinks = 40;  // as the kernel follows
  std::string current = path;
  // Up to 40 links are followed; the 41st round is there to find that the last target is no link.
  for (int followed = 0; followed <= kMostLinks; ++followed) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    const std::optional<std::string> target = ReadLink(current);
    if (!target || target->empty()) return current;
    // A relative target counts from the link's own folder: "../c" read at "/a/b" gives "/a/../c".
    current = (*target)[0] == '/' ? *target : ExtractFilePath(current) + *target;
  }
  errno = ELOOP;
  return std::nullopt;
}

std::string ExtractFilePath(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A file system that cannot sync a folder (some FUSE and network ones say
// EINVAL) has nothing more to wait for: the rename is as durable as it gets.
bool RenameDurably(const std::string& source, const std::string& target) {
  if (std::rename(source.c_str(), target.c_str()) != 0) return false;
  const std::string folder = ExtractFilePath(target);
  // A target without a slash has an empty folder part, which open would reject, so the working
  // folder is named instead.
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  return true;
}

}  // namespace zwirnel
