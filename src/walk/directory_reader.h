#pragma once

#include <memory>
#include <string>
#include <thread>

#include "bounded_queue.h"
#include "listing_prefetch.h"
#include "tree_chunk.h"
#include "walk_options.h"

namespace zwirnel {

// Reads trees depth first, each directory's listing whole, as a stream of
// chunks: for the root and for every subdirectory in a listing, in listing
// order, one kEntered (followed by its own subdirectories' chunks and a
// kLeft), kNotListed or kPassedOver. With options.readAhead a thread of its
// own reads, up to a bounded number of chunks ahead of the caller; without,
// the whole tree is read when it is begun. With options.readersAhead, that
// many more threads list directories ahead of it, within the same
// descriptor budget.
class DirectoryReader {
 public:
  explicit DirectoryReader(WalkOptions options);
  DirectoryReader(const DirectoryReader&) = delete;
  DirectoryReader& operator=(const DirectoryReader&) = delete;
  ~DirectoryReader();

  // Begins reading the tree below root, once the tree before is done with.
  void Begin(const std::string& root);

  // The tree's next chunk, waiting for it when it is not read yet. Raises
  // what the reading side raised, after the chunks read before it.
  TreeChunk Next();

  // Ends the tree, whether its last chunk was taken or not: the reading side
  // stops and closes what it holds before this returns.
  void Abandon();

 private:
  static constexpr size_t kMaxChunksAhead = 1024;
  // How many chunks one side makes before it wakes the other.
  static constexpr size_t kChunksAWake = 8;
  void ReadTrees();
  // Reads one tree into chunks_, lets go of its descriptors and closes
  // chunks_, with the failure when the reading failed.
  void ReadTree(const std::string& root);

  const WalkOptions options_;
  // The descriptors the reading side keeps for the directories on its path;
  // the rest of the budget, about three quarters, is the prefetch's. The
  // prefetch keeps open each directory whose subdirectories wait to be read
  // (about one for each level of the tree), while the reading side rarely
  // opens what the prefetch listed.
  size_t maxOpenOnPath_;
  std::unique_ptr<ListingPrefetch> prefetch_;
  // The chunks of the tree being read. Closed while no tree is read.
  BoundedQueue<TreeChunk> chunks_;
  // The root that the reading thread is to read next.
  BoundedQueue<std::string> roots_{1};
  std::thread thread_;
};

}  // namespace zwirnel
