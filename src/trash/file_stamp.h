#pragma once

#include <sys/stat.h>

#include <string>

namespace zwirnel {

// What a file was known to be: its device and inode, its size and the time
// of its last change, as lstat gives them for the entry itself (a link's
// own facts, not its target's).
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec changed{};
};

FileStamp StampOf(const struct stat& facts);
bool operator==(const FileStamp& a, const FileStamp& b);

// A file to act on: its path as the search reported it, and its stamp.
struct KnownFile {
  std::string path;
  FileStamp stamp;
};

}  // namespace zwirnel
