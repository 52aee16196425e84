#include "remembered_listings.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "platform/files/unique_fd.h"

namespace zwirnel {

namespace {

TreeChunk ChunkServed(const DirectoryLook& look, DirectoryContents contents) {
  TreeChunk chunk = ChunkOf(TreeChunk::Kind::kEntered);
  chunk.identity = look.identity;
  chunk.contents = std::move(contents);
  chunk.recalled = true;
  chunk.subdirectoryEntry = SubdirectoryEntry::kLookFirst;
  return chunk;
}

// The directory opened only to look at, opened again at its place to be
// read; it must still be the directory looked at. -1 with errno set when it
// cannot be had.
int OpenedAgainToRead(DirectoryPlace place, const DirectoryIdentity& identity) {
  UniqueFd readable(OpenSubdirectoryToRead(place));
  return readable && StillTheDirectorySeen(readable.get(), identity) ? readable.Release() : -1;
}

}  // namespace

int RememberedListings::Open(DirectoryPlace place, SubdirectoryEntry entry) {
  if (entry == SubdirectoryEntry::kRead) return OpenSubdirectoryToRead(place);
  return openat(place.parentFd, place.name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Serves the listing kept of a directory that did not change, and keeps
// what is read of any other.
TreeChunk RememberedListings::List(int fd, DirectoryPlace place, SubdirectoryEntry entry) {
  const std::optional<DirectoryLook> look = LookAtDirectory(fd);
  if (!look) return ChunkOf(TreeChunk::Kind::kNotListed, errno);
  if (std::optional<DirectoryContents> kept = memory_->Recall(*look, fd)) return ChunkServed(*look, std::move(*kept));
  TreeChunk chunk = ChunkOf(TreeChunk::Kind::kEntered);
  chunk.identity = look->identity;
  const bool lookedAtOnly = entry == SubdirectoryEntry::kLookFirst;
  const UniqueFd reopened(lookedAtOnly ? OpenedAgainToRead(place, look->identity) : -1);
  if (lookedAtOnly && !reopened) return ChunkOf(TreeChunk::Kind::kNotListed, errno);
  const int readable = lookedAtOnly ? reopened.get() : fd;
  chunk.contents = ReadDirectoryContents(readable, passOver_);
  memory_->Keep(readable, *look, chunk.contents);
  return chunk;
}

std::optional<TreeChunk> RememberedListings::ListByName(DirectoryPlace place, SubdirectoryEntry entry) {
  if (entry == SubdirectoryEntry::kRead) return std::nullopt;
  const std::optional<DirectoryLook> look = LookAtSubdirectory(place.parentFd, place.name);
  if (!look) return std::nullopt;
  std::optional<DirectoryContents> kept = memory_->RecallLeaf(*look);
  if (!kept) return std::nullopt;
  return ChunkServed(*look, std::move(*kept));
}

}  // namespace zwirnel
