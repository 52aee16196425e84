#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tree_chunk.h"
#include "walk_options.h"

namespace zwirnel {

// Lists directories ahead of a depth-first walk on a few threads of their
// own, so that a slow disk or network file system is asked for several
// directories at once while the walk still takes the listings one by one in
// its own order. The walk names the subdirectories of a directory it will
// enter (Ahead) and later takes each one's listing (Take): read already,
// waited for while a thread reads it, or left for the walk to read itself.
// A directory listed ahead has its own subdirectories listed ahead in turn,
// the most recently named first, so the threads run ahead depth first too.
//
// The threads hold at most a fixed number of descriptors between them: one
// for each directory being read, and one for each directory whose
// subdirectories wait to be read. What they cannot open within it, or at
// all for want of descriptors, is left for the walk. At most a fixed number
// of listings are read and not yet taken, so memory stays bounded.
class ListingPrefetch {
 public:
  struct Pending;
  using Ticket = std::shared_ptr<Pending>;

  // A directory read ahead (kEntered, kNotListed or kPassedOver), with
  // tickets for the subdirectories of an entered directory when they are
  // read ahead too (none when they are not).
  struct Listing {
    TreeChunk chunk;
    std::vector<Ticket> subdirectories;
  };

  ListingPrefetch(const WalkOptions& options, size_t threads, size_t maxOpen);
  ListingPrefetch(const ListingPrefetch&) = delete;
  ListingPrefetch& operator=(const ListingPrefetch&) = delete;
  ~ListingPrefetch();

  // Tickets for the subdirectories names of the directory open at
  // directoryFd, in that order, read through a duplicate of it; none when no
  // descriptor is to spare, or while directories open faster than
  // options.listAheadFrom on average. A subdirectory on another device than
  // rootDevice is passed over when options.oneFileSystem is set.
  std::vector<Ticket> Ahead(int directoryFd, const std::vector<std::string>& names, dev_t rootDevice);

  // The listing of the ticket's directory: read ahead, waited for while a
  // thread reads it, or read at once on the calling thread when no thread
  // has begun it; nothing when it is left for the caller to read. Each
  // ticket is taken once.
  std::optional<Listing> Take(const Ticket& ticket);

  // Tells how long opening a directory took, wherever it was opened.
  void Observe(std::chrono::nanoseconds openTime);

  // Reads nothing more of what was named so far and waits for what is being
  // read; true when that let go of descriptors. Listings read already can
  // still be taken.
  bool LetGo();

  // As LetGo, for the end of a tree: what was read and not taken is
  // forgotten.
  void EndTree();

 private:
  class DescriptorShare;
  struct SharedDirectory;

  // Keeps fd, taken from the share, open for as long as it is shared;
  // closes it and gives it back when even that fails.
  std::shared_ptr<const SharedDirectory> Share(int fd);
  // Starts the threads, when first asked for a listing.
  void StartThreads();
  std::vector<Ticket> TicketsFor(const std::shared_ptr<const SharedDirectory>& parent,
                                 const std::vector<std::string>& names, dev_t rootDevice) const;
  void Queue(const std::vector<Ticket>& tickets);
  // Wakes threads for count more directories to read.
  void WakeFor(size_t count);
  void Serve();
  // Reads pending's directory with a descriptor taken from the share for
  // it, with nothing locked; false when it is left for the walk.
  bool Read(Pending& pending);
  // Ends reading ahead of what waits to be read: it is left for the walk.
  void DropWaiting();

  const WalkOptions& options_;
  const size_t window_;
  const size_t threadsWanted_;
  std::atomic<int64_t> averageOpenNanoseconds_{0};
  bool threadsStarted_ = false;
  std::unique_ptr<DescriptorShare> descriptors_;
  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable readDone_;
  std::vector<Ticket> waiting_;  // the most recently named at the back
  size_t reading_ = 0;           // being read by a thread
  size_t unclaimed_ = 0;         // being read, or read and not yet taken
  bool paused_ = false;          // the listings read ahead fill the window: none is begun until half are taken
  bool holding_ = false;         // no thread begins a directory
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace zwirnel
