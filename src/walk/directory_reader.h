#pragma once

#include <memory>
#include <string>
#include <thread>

#include "bounded_queue.h"
#include "listing_prefetch.h"
#include "listing_source.h"
#include "tree_chunk.h"
#include "walk_options.h"
#include "walk_statistics.h"

namespace zwirnel {

// Reads trees depth first, each directory's listing whole, as a stream of
// chunks: for the root and for every subdirectory in a listing, in listing
// order, one kEntered (followed by its own subdirectories' chunks and a
// kLeft), kNotListed or kPassedOver. With options.readAhead a thread of its
// own reads, up to a bounded number of chunks ahead of the caller; without,
// the whole tree is read when it is begun. With options.readersAhead, that
// many more threads list directories ahead of it, within the same
// descriptor budget. A reading side given up (see Next) touches nothing of
// the caller's but options.passOver until it ends.
class DirectoryReader {
 public:
  explicit DirectoryReader(WalkOptions options);
  DirectoryReader(const DirectoryReader&) = delete;
  DirectoryReader& operator=(const DirectoryReader&) = delete;
  ~DirectoryReader();

  // Begins reading the tree below root, once the tree before is done with.
  void Begin(const std::string& root);

  // The tree's next chunk, waiting for it when it is not read yet. Raises
  // what the reading side raised, after the chunks read before it, and what
  // options.whileWaiting raised: then the reading side is given up, since it
  // may wait in the kernel for a read that never ends.
  TreeChunk Next();

  // Ends the tree, whether its last chunk was taken or not: the reading side
  // stops and closes what it holds before this returns; once it is given
  // up, it is left to stop on its own, and nothing waits for it. The source
  // heard of the tree's end once the reading side stopped.
  void Abandon();
  // The same where the visitor raised: the reading side is given up first
  // when options.giveUpWhenTheVisitorRaises says so.
  void AbandonAfterTheVisitorRaised();

  // What the threads listing ahead did so far.
  WalkStatistics Statistics() const;

 private:
  static constexpr size_t kMaxChunksAhead = 1024;
  // How many chunks one side makes before it wakes the other.
  static constexpr size_t kChunksAWake = 64;

  // What the reading side uses, shared with its thread, so that a thread
  // given up keeps what it uses until it ends.
  struct Reading {
    explicit Reading(WalkOptions walkOptions);
    // Reads one tree into chunks, lets go of its descriptors and closes
    // chunks, with the failure when the reading failed.
    void ReadTree(const std::string& root);

    const WalkOptions options;
    const std::shared_ptr<ListingSource> source;
    // The descriptors the reading side keeps for the directories on its
    // path; the rest of the budget, about three quarters, is the
    // prefetch's. The prefetch keeps open each directory whose
    // subdirectories wait to be read (about one for each level of the
    // tree), while the reading side rarely opens what the prefetch listed.
    size_t maxOpenOnPath;
    std::unique_ptr<ListingPrefetch> prefetch;
    // The chunks of the tree being read. Closed while no tree is read.
    BoundedQueue<TreeChunk> chunks;
    // The root that the reading thread is to read next.
    BoundedQueue<std::string> roots{1};
  };

  // Leaves the reading thread to end on its own, with what it uses.
  void LetTheThreadGo();

  const WalkOptions options_;
  std::shared_ptr<Reading> reading_;
  std::thread thread_;
  bool givenUp_ = false;
};

}  // namespace zwirnel
