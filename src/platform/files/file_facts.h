#pragma once

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <string>

#include "file_place.h"

namespace zwirnel {

// What the file system tells of a file: its size in bytes and when its
// content was last modified.
struct FileFacts {
  int64_t size = 0;
  timespec modified{};
};

// The facts of the file that path names, following a symbolic link to what
// it points to; nothing when there is no such file (any more), or it cannot
// be reached. A path longer than PATH_MAX is reached through its folders.
std::optional<FileFacts> FactsOf(const std::string& path);
// The same of the file at a place.
std::optional<FileFacts> FactsOf(const FilePlace& place);
// The same, and the entry's own facts as lstat gives them (a link's, not its
// target's; none where it cannot be looked at) in entry: one look where the
// entry is no link.
std::optional<FileFacts> FactsOf(const FilePlace& place, std::optional<struct stat>& entry);

}  // namespace zwirnel
