/*
 * Opens subdirectories for reading and turns an open one into a chunk.
 */
#include "listing_source.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace zwirnel {

int OpenSubdirectoryToRead(DirectoryPlace place) {
  return openat(place.parentFd, place.name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

TreeChunk ReadListings::List(int fd, DirectoryPlace, SubdirectoryEntry) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return ChunkOf(TreeChunk::Kind::kNotListed, errno);
  TreeChunk chunk = ChunkOf(TreeChunk::Kind::kEntered);
  // Device and inode let the walk check later that a directory it opens again is still this one.
  chunk.identity = {info.st_dev, info.st_ino};
  chunk.contents = ReadDirectoryContents(fd, passOver_);
  return chunk;
}

}  // namespace zwirnel
