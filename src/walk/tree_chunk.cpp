/*
 * Builds chunks and matches open directories against identities seen earlier.
 */
#include "tree_chunk.h"

#include <sys/stat.h>

#include <cerrno>

namespace zwirnel {

TreeChunk ChunkOf(TreeChunk::Kind kind, int error) {
  TreeChunk chunk;
  chunk.kind = kind;
  chunk.error = error;
  return chunk;
}

bool StillTheDirectorySeen(int fd, const DirectoryIdentity& identity) {
  struct stat info {};
  if (fstat(fd, &info) == 0 && DirectoryIdentity{info.st_dev, info.st_ino} == identity) return true;
  // Replaces fstat's own error too, so either failure reads as a vanished directory.
  errno = ENOENT;
  return false;
}

}  // namespace zwirnel
