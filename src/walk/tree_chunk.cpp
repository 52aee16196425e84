#include "tree_chunk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "listing_memory.h"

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

namespace {

// Serves the listing kept of a directory that did not change, and keeps
// what is read of any other.
TreeChunk ListRemembered(int fd, const WalkOptions& options, ListingMemory& listings) {
  const std::optional<DirectoryLook> look = LookAtDirectory(fd);
  if (!look) return ChunkOf(TreeChunk::Kind::kNotListed, errno);
  TreeChunk chunk = ChunkOf(TreeChunk::Kind::kEntered);
  chunk.identity = look->identity;
  if (std::optional<DirectoryContents> kept = listings.Recall(*look)) {
    chunk.contents = std::move(*kept);
    return chunk;
  }
  chunk.contents = ReadDirectoryContents(fd, options.passOver);
  listings.Keep(fd, *look, chunk.contents);
  return chunk;
}

}  // namespace

TreeChunk ListDirectory(int fd, const WalkOptions& options) {
  if (options.listings) return ListRemembered(fd, options, *options.listings);
  struct stat info {};
  if (fstat(fd, &info) != 0) return ChunkOf(TreeChunk::Kind::kNotListed, errno);
  TreeChunk chunk = ChunkOf(TreeChunk::Kind::kEntered);
  chunk.identity = {info.st_dev, info.st_ino};
  chunk.contents = ReadDirectoryContents(fd, options.passOver);
  return chunk;
}

}  // namespace zwirnel
