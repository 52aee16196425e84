#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "listing_memory.h"
#include "listing_source.h"

namespace zwirnel {

// The source that remembers: it serves the listing kept in memory of a
// directory that did not change since a walk before (ListingMemory says
// where that can be trusted), and reads and keeps any other, leaving out
// the entries whose names passOver (when set) answers true for; walks that
// share a memory must pass over the same names.
//
// In a directory served from memory the subdirectories most likely did not
// change either: they are opened only to be looked at (that needs no
// permission to read, and costs a network file system no request to open
// the directory), and opened again at their place only when one has to be
// read after all; one whose listing kept holds neither a subdirectory nor a
// link is served by its name alone, since nothing in it is opened. The
// listings read are taken into the memory at the end of each tree.
class RememberedListings final : public ListingSource {
 public:
  explicit RememberedListings(std::shared_ptr<ListingMemory> memory,
                              std::function<bool(std::string_view name)> passOver = {})
      : memory_(std::move(memory)), passOver_(std::move(passOver)) {}

  int Open(DirectoryPlace place, SubdirectoryEntry entry) override;
  TreeChunk List(int fd, DirectoryPlace place, SubdirectoryEntry entry) override;
  std::optional<TreeChunk> ListByName(DirectoryPlace place, SubdirectoryEntry entry) override;
  void TreeRead() override { memory_->TakeInKept(); }

 private:
  const std::shared_ptr<ListingMemory> memory_;
  const std::function<bool(std::string_view name)> passOver_;
};

}  // namespace zwirnel
