#include "tree_chunk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "listing_memory.h"
#include "platform/files/unique_fd.h"

namespace zwirnel {

TreeChunk ChunkOf(TreeChunk::Kind kind, int error) {
  TreeChunk chunk;
  chunk.kind = kind;
  chunk.error = error;
  return chunk;
}

int OpenSubdirectory(int parentFd, const char* name, bool lookOnly) {
  return openat(parentFd, name, (lookOnly ? O_PATH : O_RDONLY) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool StillTheDirectorySeen(int fd, const DirectoryIdentity& identity) {
  struct stat info {};
  if (fstat(fd, &info) == 0 && DirectoryIdentity{info.st_dev, info.st_ino} == identity) return true;
  errno = ENOENT;
  return false;
}

namespace {

TreeChunk ChunkServed(const DirectoryLook& look, DirectoryContents contents) {
  TreeChunk chunk = ChunkOf(TreeChunk::Kind::kEntered);
  chunk.identity = look.identity;
  chunk.contents = std::move(contents);
  chunk.recalled = true;
  return chunk;
}

// The directory opened only to look at, opened again at its place to be
// read; it must still be the directory looked at. -1 with errno set when it
// cannot be had.
int OpenedAgainToRead(DirectoryPlace lookedAt, const DirectoryIdentity& identity) {
  UniqueFd readable(OpenSubdirectory(lookedAt.parentFd, lookedAt.name));
  return readable && StillTheDirectorySeen(readable.get(), identity) ? readable.Release() : -1;
}

// Serves the listing kept of a directory that did not change, and keeps
// what is read of any other.
TreeChunk ListRemembered(int fd, const WalkOptions& options, ListingMemory& listings, DirectoryPlace lookedAt) {
  const std::optional<DirectoryLook> look = LookAtDirectory(fd);
  if (!look) return ChunkOf(TreeChunk::Kind::kNotListed, errno);
  if (std::optional<DirectoryContents> kept = listings.Recall(*look, fd)) return ChunkServed(*look, std::move(*kept));
  TreeChunk chunk = ChunkOf(TreeChunk::Kind::kEntered);
  chunk.identity = look->identity;
  const bool lookedOnly = lookedAt.name != nullptr;
  const UniqueFd reopened(lookedOnly ? OpenedAgainToRead(lookedAt, look->identity) : -1);
  if (lookedOnly && !reopened) return ChunkOf(TreeChunk::Kind::kNotListed, errno);
  const int readable = lookedOnly ? reopened.get() : fd;
  chunk.contents = ReadDirectoryContents(readable, options.passOver);
  listings.Keep(readable, *look, chunk.contents);
  return chunk;
}

}  // namespace

std::optional<TreeChunk> RecalledLeaf(int parentFd, const char* name, const WalkOptions& options) {
  if (!options.listings) return std::nullopt;
  const std::optional<DirectoryLook> look = LookAtSubdirectory(parentFd, name);
  if (!look) return std::nullopt;
  std::optional<DirectoryContents> kept = options.listings->RecallLeaf(*look);
  if (!kept) return std::nullopt;
  return ChunkServed(*look, std::move(*kept));
}

TreeChunk ListDirectory(int fd, const WalkOptions& options, DirectoryPlace lookedAt) {
  if (options.listings) return ListRemembered(fd, options, *options.listings, lookedAt);
  struct stat info {};
  if (fstat(fd, &info) != 0) return ChunkOf(TreeChunk::Kind::kNotListed, errno);
  TreeChunk chunk = ChunkOf(TreeChunk::Kind::kEntered);
  chunk.identity = {info.st_dev, info.st_ino};
  chunk.contents = ReadDirectoryContents(fd, options.passOver);
  return chunk;
}

}  // namespace zwirnel
