#pragma once

#include <sys/stat.h>

#include <string>
#include <utility>

namespace zwirnel {

// Where a file is: its path, and where its folder is held open, that
// folder's descriptor and the file's name in it, so that it is reached from
// its folder (one look-up) instead of along its whole path (a look-up for
// every folder on the way, each a round trip on a network file system).
struct FilePlace {
  std::string path;
  int folder = -1;  // -1: reached along path
  std::string name;
};

// The place of the file at path, reached along it.
inline FilePlace AlongThePath(std::string path) { return {.path = std::move(path), .folder = -1, .name = {}}; }

// stat and open for the file at a place, as StatAnyLength and OpenAnyLength
// do for its path.
int StatPlace(const FilePlace& place, struct stat* info);
// lstat for the entry at a place: a link's own facts.
int LStatPlace(const FilePlace& place, struct stat* info);
int OpenPlace(const FilePlace& place, int flags);

}  // namespace zwirnel
