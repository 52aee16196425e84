/*
 * Builds the chain while stepping down it: each directory is made and opened relative to its
 * parent's descriptor, which is then closed, so depth costs no descriptors.
 */
#include "support/deep_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace zwirnel::testing {

namespace {

void MakeFileAt(int dirFd, const std::string& fileName) {
  const int fd = openat(dirFd, fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + fileName);
  close(fd);
}

}  // namespace

void MakeDirectoryChain(const std::string& parent, int levels, const std::string& name, const std::string& fileName,
                        FilesAt filesAt) {
  int dirFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Level 0 is parent itself: levels = 2 makes two directories and, with kEveryLevel, three files.
  for (int level = 0; dirFd >= 0; ++level) {
    if (filesAt == FilesAt::kEveryLevel || level == levels) MakeFileAt(dirFd, fileName);
    if (level == levels) break;
    // The result is left to openat: if no directory is there, next is negative and the loop ends.
    mkdirat(dirFd, name.c_str(), 0755);
    const int next = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(dirFd);
    dirFd = next;
  }
  if (dirFd < 0) throw std::runtime_error("cannot build the chain below " + parent);
  close(dirFd);
}

}  // namespace zwirnel::testing
