/*
 * Paths too long for one system call are split at the last slash: OpenDirectoryOf walks to the
 * folder, and the caller then uses fstatat or openat on the short name left over. Shorter paths
 * skip the walk. The folder's descriptor is held only for that one call.
 */
#include "any_length_path.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <string_view>

#include "unique_fd.h"

namespace zwirnel {

namespace {

// PATH_MAX counts the terminating NUL, so a path of exactly PATH_MAX bytes is already too long.
bool FitsWhole(const std::string& path) { return path.size() < PATH_MAX; }

// The directory that holds path's last component, opened component by
// component without following links (-1 with errno set when it cannot be),
// and where that component begins.
int OpenDirectoryOf(const std::string& path, size_t& nameStart) {
  // For "/a//b/c" nameStart is 6 and folders is "/a//b/"; the empty components before "a" and
  // between the double slashes are skipped below, so "/", "a" and "b" are opened.
  const size_t slash = path.rfind('/');
  nameStart = slash == std::string::npos ? 0 : slash + 1;
  UniqueFd directory(open(path.starts_with('/') ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const std::string_view folders = std::string_view(path).substr(0, nameStart);
  for (size_t start = 0; directory && start < folders.size();) {
    const size_t end = std::min(folders.find('/', start), folders.size());
    const std::string component(folders.substr(start, end - start));
    start = end + 1;
    if (component.empty()) continue;
    // openat runs before Reset closes the parent it starts from, so a walk holds at most two
    // descriptors, however deep.
    directory.Reset(openat(directory.get(), component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  return directory.Release();
}

// flags: as fstatat takes them.
int StatAnyLengthWith(const std::string& path, struct stat* info, int flags) {
  if (FitsWhole(path)) return fstatat(AT_FDCWD, path.c_str(), info, flags);
  size_t nameStart = 0;
  const UniqueFd directory(OpenDirectoryOf(path, nameStart));
  return directory ? fstatat(directory.get(), path.c_str() + nameStart, info, flags) : -1;
}

}  // namespace

int StatAnyLength(const std::string& path, struct stat* info) { return StatAnyLengthWith(path, info, 0); }

int LStatAnyLength(const std::string& path, struct stat* info) {
  return StatAnyLengthWith(path, info, AT_SYMLINK_NOFOLLOW);
}

int OpenAnyLength(const std::string& path, int flags) {
  if (FitsWhole(path)) return open(path.c_str(), flags);
  size_t nameStart = 0;
  const UniqueFd directory(OpenDirectoryOf(path, nameStart));
  return directory ? openat(directory.get(), path.c_str() + nameStart, flags) : -1;
}

}  // namespace zwirnel
