#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "tree_chunk.h"

namespace zwirnel {

// Where a subdirectory lies: its name in the directory open at parentFd.
// The root has none (parentFd -1).
struct DirectoryPlace {
  int parentFd = -1;
  const char* name = nullptr;
};

// Where the walk's listings come from: it opens each directory and hands
// the walk its listing. The walk keeps to its own order and bookkeeping of
// descriptors; a source decides only how a directory is opened and what its
// listing is. The threads that list ahead of a walk ask it at once.
class ListingSource {
 public:
  virtual ~ListingSource() = default;

  // Opens the subdirectory at place to be entered as entry says, never
  // through a link; -1 with errno set when it cannot.
  virtual int Open(DirectoryPlace place, SubdirectoryEntry entry) = 0;

  // The kEntered chunk of the directory open at fd (opened by Open with
  // entry, at place; the root with kRead), with its identity and listing,
  // or kNotListed when it cannot be listed. Leaves fd open. Where it needs a
  // descriptor more and none is to be had, it says so as kNotListed with
  // EMFILE or ENFILE.
  virtual TreeChunk List(int fd, DirectoryPlace place, SubdirectoryEntry entry) = 0;

  // The kEntered chunk of the subdirectory at place, served without opening
  // it; nullopt when it has to be opened. The walk asks only while opening
  // directories is quick: where it is slow, a look by name costs a
  // directory that has to be opened after all a second request.
  virtual std::optional<TreeChunk> ListByName(DirectoryPlace place, SubdirectoryEntry entry) = 0;

  // The reading of a tree ended, on the thread that read it.
  virtual void TreeRead() = 0;
};

// Opens the subdirectory at place to be read, never through a link; -1 with
// errno set when it cannot.
int OpenSubdirectoryToRead(DirectoryPlace place);

// The source that reads every directory, leaving out the entries whose
// names passOver (when set) answers true for.
class ReadListings final : public ListingSource {
 public:
  explicit ReadListings(std::function<bool(std::string_view name)> passOver) : passOver_(std::move(passOver)) {}

  int Open(DirectoryPlace place, SubdirectoryEntry) override { return OpenSubdirectoryToRead(place); }
  TreeChunk List(int fd, DirectoryPlace place, SubdirectoryEntry entry) override;
  std::optional<TreeChunk> ListByName(DirectoryPlace, SubdirectoryEntry) override { return std::nullopt; }
  void TreeRead() override {}

 private:
  const std::function<bool(std::string_view name)> passOver_;
};

}  // namespace zwirnel
