/*
 * Reduces stat facts to a stamp; two are equal only with device, inode, size and nanosecond
 * modification time alike.
 */
#include "trash/file_stamp.h"

namespace zwirnel {

FileStamp StampOf(const struct stat& facts) { return {facts.st_dev, facts.st_ino, facts.st_size, facts.st_mtim}; }

bool operator==(const FileStamp& a, const FileStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.changed.tv_sec == b.changed.tv_sec &&
         a.changed.tv_nsec == b.changed.tv_nsec;
}

}  // namespace zwirnel
