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

#include "descriptor_budget.h"
#include "listing_source.h"
#include "open_latency.h"
#include "tree_chunk.h"
#include "walk_options.h"
#include "walk_order_queue.h"

namespace zwirnel {

// Lists directories ahead of a depth-first walk on a few threads of their
// own, so that a slow disk or network file system is asked for several
// directories at once while the walk still takes the listings one by one in
// its own order. The walk names the subdirectories of a directory it will
// enter (Ahead) and later takes each one's listing (Take): read already,
// waited for while a thread reads it, or read at once when no thread has
// begun it. A directory listed ahead has its own subdirectories listed ahead
// in turn. The threads always begin the directory that the walk will come
// to first of those named, so they stay just ahead of it.
//
// The threads hold at most a fixed number of descriptors between them: one
// for each directory being read, and one for each directory whose
// subdirectories wait to be read; a thread waits for one of them to come
// free. What cannot be opened because the system is out of descriptors is
// left for the walk. At most a fixed number of listings are read and not
// yet taken, so memory stays bounded.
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

  // Directories deeper below the root than this are not read ahead, nor
  // more than the first so many subdirectories of a directory, so that a
  // hostile tree cannot make the tickets' memory grow with the square of
  // its depth or without bound.
  static constexpr size_t kDeepestLevel = 64;
  static constexpr size_t kMostTicketsADirectory = 65536;

  // Lists through source, which must outlive it.
  ListingPrefetch(const WalkOptions& options, ListingSource& source, size_t threads, size_t maxOpen);
  ListingPrefetch(const ListingPrefetch&) = delete;
  ListingPrefetch& operator=(const ListingPrefetch&) = delete;
  ~ListingPrefetch();

  // Tickets for the subdirectories names of the directory open at
  // directoryFd (for the first kMostTicketsADirectory of them), in that
  // order, read through a duplicate of it, entered as entry says. place is where that directory
  // comes in the walk: for each directory on its path below the root, its
  // index among its parent's subdirectories. None when no descriptor is to
  // spare, or while listing ahead does not pay (Worthwhile). A subdirectory
  // on another device than rootDevice is passed over when
  // options.oneFileSystem is set.
  std::vector<Ticket> Ahead(int directoryFd, const std::vector<std::string>& names, dev_t rootDevice,
                            const std::vector<uint32_t>& place, SubdirectoryEntry entry);

  // The listing of the ticket's directory: read ahead, waited for while a
  // thread reads it, or read at once on the calling thread when no thread
  // has begun it; nothing when it is left for the caller to read. Each
  // ticket is taken once.
  std::optional<Listing> Take(const Ticket& ticket);

  // The descriptor of the directory that the ticket's directory lies in,
  // while the ticket holds it (a ticket taken without a listing may); -1
  // when it does not.
  int ParentDescriptor(const Ticket& ticket) const;

  // Whether listing ahead pays now: always on a disk or network that has
  // to be asked, and where the directories are in memory only with more
  // than one processor to share the work. Subdirectories that most likely
  // need not be read (SubdirectoryEntry::kLookFirst) are worth a thread's
  // hand-over only where opens are clearly slow.
  bool Worthwhile(SubdirectoryEntry entry) const {
    return ReadersNow() > 0 && (entry == SubdirectoryEntry::kRead || openLatency_.ClearlySlow());
  }

  // Whether opening a directory takes as long as asking a disk or a
  // network does (options.listAheadFrom): so it counts until an open is
  // observed.
  bool OpensAreSlow() const { return openLatency_.Slow(); }

  // Tells how long opening a directory took, wherever it was opened.
  void Observe(std::chrono::nanoseconds openTime);

  // How many threads may read at once now. While directories open slowly
  // (options.listAheadFrom), as many as the average open time calls for,
  // whatever the processors: one for each few microseconds an open takes,
  // up to the threads given and a third of the descriptors of the share. While
  // they open fast, reading is work for the processors: no more than there
  // are, and no more than a few.
  size_t ReadersNow() const;

  // How many listings each of the threads read so far, by thread.
  std::vector<uint64_t> ListingsByReader();

  // Reads nothing more of what was named so far and waits for what is being
  // read; true when that let go of descriptors. Listings read already can
  // still be taken.
  bool LetGo();

  // As LetGo, for the end of a tree: what was read and not taken is
  // forgotten.
  void EndTree();

 private:
  struct SharedDirectory;

  // Keeps fd, taken from the share, open for as long as it is shared;
  // closes it and gives it back when even that fails.
  std::shared_ptr<const SharedDirectory> Share(int fd);
  // Starts the threads, when first a listing is worth reading ahead.
  void StartThreads();
  std::vector<Ticket> TicketsFor(const std::shared_ptr<const SharedDirectory>& parent,
                                 const std::vector<std::string>& names, dev_t rootDevice,
                                 const std::vector<uint32_t>& place, SubdirectoryEntry entry) const;
  void Queue(const std::vector<Ticket>& tickets);
  // Adds to waiting_, with the lock held.
  void AddWaiting(const std::vector<Ticket>& tickets);
  // A listing read ahead was taken or given up: true when that lifted the
  // pause of a full window, and a thread is to be woken.
  bool Unclaim();
  // A thread begins a listing, with the lock held; the window may be full.
  void Claim();
  // Whether a thread may begin a directory now, with the lock held.
  bool MayBegin() const { return !holding_ && !paused_ && !waiting_.Empty() && reading_ < ReadersNow(); }
  // The work of the thread that counts its listings at reader.
  void Serve(size_t reader);
  // Reads pending's directory with a descriptor taken from the share for
  // it, with nothing locked; false when it is left for the walk.
  bool Read(Pending& pending);
  // Serves pending's directory by its name alone where the source can and
  // opens are quick, giving back the descriptor taken for it; false when it
  // has to be opened.
  bool ServeByName(Pending& pending, int parentFd);
  // Has the directory of the subdirectory waiting that the walk comes to
  // last give up its descriptor, with the lock held: its subdirectories not
  // begun are left for the walk.
  void LeaveTheLastDirectoryToTheWalk();
  // Ends reading ahead of what waits to be read: it is left for the walk.
  void DropWaiting();

  const WalkOptions& options_;
  ListingSource& source_;
  const size_t window_;
  const size_t threadsWanted_;
  const size_t readersWhileFast_;
  OpenLatency openLatency_;
  bool threadsStarted_ = false;
  DescriptorBudget descriptors_;
  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable readDone_;
  WalkOrderQueue<Ticket> waiting_;
  size_t reading_ = 0;                 // being read by a thread
  std::atomic<size_t> unclaimed_ = 0;  // being read, or read and not yet taken
  std::atomic<bool> paused_ = false;   // the listings read ahead fill the window: none is begun until half are taken
  bool holding_ = false;               // no thread begins a directory
  bool stopping_ = false;
  // What the walk waits for, so that a thread that ends a read wakes it
  // only for that: the read of one listing, or the end of all reads.
  const Pending* awaited_ = nullptr;
  bool awaitingNoReads_ = false;
  std::vector<uint64_t> listingsByReader_;  // the listings each thread read, by thread
  std::vector<std::jthread> threads_;
};

}  // namespace zwirnel
