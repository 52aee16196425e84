#include "trash/stale_info.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace zwirnel {

namespace {

constexpr std::string_view kSuffix = ".trashinfo";

// The name in "files" that an info file's name stands for, or "" for a
// name that is no info file's.
std::string_view FileNameOf(std::string_view infoName) {
  if (infoName.size() <= kSuffix.size() || !infoName.ends_with(kSuffix)) return {};
  return infoName.substr(0, infoName.size() - kSuffix.size());
}

bool Stale(const TrashCan& can, const char* infoName, std::time_t now) {
  const std::string file(FileNameOf(infoName));
  if (file.empty()) return false;
  struct stat facts {};
  if (fstatat(can.files.get(), file.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return false;
  if (fstatat(can.info.get(), infoName, &facts, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(facts.st_mode)) return false;
  return now - facts.st_mtim.tv_sec >= kStaleInfoSeconds;
}

}  // namespace

int RemoveStaleInfo(const TrashCan& can, std::time_t now) {
  const int listing = dup(can.info.get());
  if (listing < 0) return 0;
  DIR* folder = fdopendir(listing);
  if (folder == nullptr) {
    close(listing);
    return 0;
  }
  rewinddir(folder);
  int removed = 0;
  // readdir is safe on a listing no other thread reads.
  while (const dirent* entry = readdir(folder)) {  // NOLINT(concurrency-mt-unsafe)
    if (Stale(can, entry->d_name, now) && unlinkat(can.info.get(), entry->d_name, 0) == 0) ++removed;
  }
  closedir(folder);
  if (removed > 0) fsync(can.info.get());
  return removed;
}

}  // namespace zwirnel
