#include "tree_chunk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace zwirnel {

TreeChunk ChunkOf(TreeChunk::Kind kind, int error) {
  TreeChunk chunk;
  chunk.kind = kind;
  chunk.error = error;
  return chunk;
}

int OpenSubdirectory(int parentFd, const char* name) {
  return openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

TreeChunk ListDirectory(int fd, const std::function<bool(std::string_view)>& passOver) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return ChunkOf(TreeChunk::Kind::kNotListed, errno);
  TreeChunk chunk = ChunkOf(TreeChunk::Kind::kEntered);
  chunk.identity = {info.st_dev, info.st_ino};
  chunk.contents = ReadDirectoryContents(fd, passOver);
  return chunk;
}

}  // namespace zwirnel
