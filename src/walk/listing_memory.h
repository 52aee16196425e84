#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "directory_contents.h"
#include "directory_identity.h"
#include "identity_table.h"

namespace zwirnel {

// What a look at an open directory saw, taken just before its listing is
// read: anything that changes the listing afterwards changes its times.
struct DirectoryLook {
  DirectoryIdentity identity;
  int64_t modified = 0;       // the directory's modification time, in nanoseconds
  int64_t statusChanged = 0;  // its status change time (also set by a change of owner or permissions)
  int64_t lookedAt = 0;       // this machine's real-time clock just before the look
};

// Looks at the directory open at fd, asking a network file system for its
// current times rather than its cached ones; nullopt with errno set when it
// cannot.
std::optional<DirectoryLook> LookAtDirectory(int fd);

// Looks the same way at the entry name of the directory open at parentFd,
// never through a link: nullopt when it cannot, or when the entry is not a
// directory.
std::optional<DirectoryLook> LookAtSubdirectory(int parentFd, const char* name);

// How far before its reading a directory's last change must lie for its
// listing to be kept.
struct ListingMargins {
  std::chrono::nanoseconds local = std::chrono::seconds(2);
  // Network and FUSE file systems, whose clock is a server's.
  std::chrono::nanoseconds remote = std::chrono::seconds(10);
};

// How a file system's folders' times follow changes of their entries.
enum class FolderTimes {
  kLocal,      // set by this machine's clock at each change (disks, memory)
  kServers,    // set by a file server's clock, or a FUSE program's
  kUntracked,  // not known to change at all (the kernel's proc and sys, and any file system not known)
};

// Listings of directories kept from one walk to the next, so that a walk
// lists again only the directories that changed. A listing is served again
// only to a look that finds the directory with the very identity and times
// it had when it was read, and only when those times lay far enough before
// the reading that a change after it cannot have left them as they were: a
// file system's clock advances in ticks (two seconds on FAT), and a network
// server's clock may lag behind this machine's. Nothing is kept of a file
// system whose folders' times are not known to follow their entries (proc
// and sys list what the kernel holds now, with times that stand still). A
// listing that depends on where symbolic links lead is served again only
// while each still leads to a directory, or not, as it did: a link's target
// may change without its directory changing.
//
// Walks that share a memory must pass over the same names. It may be used
// from several threads at once.
//
// The listings are kept by rounds (one search each): a round serves what
// the rounds before kept and keeps what it reads or serves; a complete round
// lets go of the rest, the directories it did not meet again.
//
// The readers of a walk keep and serve listings all at once, so neither
// waits for a lock that another holds: listings are served under a lock
// they share, and a listing kept is set aside without one, to be taken in
// at the end of the tree's reading (TakeInKept).
class ListingMemory {
 public:
  explicit ListingMemory(ListingMargins margins = {}) : margins_(margins) {}
  ~ListingMemory();
  ListingMemory(const ListingMemory&) = delete;
  ListingMemory& operator=(const ListingMemory&) = delete;

  // The listing kept for the directory that look saw, open at fd, when
  // nothing says it changed since.
  std::optional<DirectoryContents> Recall(const DirectoryLook& look, int fd);
  // The same for a directory that need not be open: served only when the
  // listing kept holds neither a subdirectory nor a link, for then nothing
  // in the directory is ever opened through it.
  std::optional<DirectoryContents> RecallLeaf(const DirectoryLook& look);

  // Keeps the listing read of the directory open at fd after look, when it
  // may be served again: once it is taken in.
  void Keep(int fd, const DirectoryLook& look, const DirectoryContents& contents);
  // Makes the listings kept since it was last called ready to be served; a
  // walk's reading side calls it at the end of each tree, and a round at its
  // beginning and end. Listings it finds no memory for are not kept.
  void TakeInKept();

  void BeginRound();
  // Ends a round; a complete one lets go of the listings it did not meet.
  // Everything kept is let go when it takes more than limit bytes.
  void EndRound(bool complete, size_t limit);

  // Whether the directory open at fd, on device, lies on a file system
  // whose folders' times are a server's (FolderTimes::kServers).
  bool HasServersTimes(int fd, dev_t device) { return FolderTimesOn(fd, device) == FolderTimes::kServers; }

  // What the kept listings cost in memory, roughly, in bytes.
  size_t BytesKept() const;
  // How many listings were served again since the memory was made.
  size_t ListingsRecalled() const;

 private:
  struct Kept {
    int64_t modified;
    int64_t statusChanged;
    std::shared_ptr<const char[]> names;  // as DirectoryContents keeps them
    std::string links;                    // likewise
    uint32_t count;                       // of the entries
    uint32_t namesSize;                   // the bytes they take
    bool isLeaf;                          // no entry is a directory, and no link is listed
  };
  // A listing kept, and the last round that met it. A reader makes it and
  // adds it to a list of those not yet taken in, without a lock; the table
  // takes it in from there as it is.
  struct Entry {
    DirectoryIdentity identity;
    Kept kept;
    std::atomic<uint64_t> lastMet{0};
    uint64_t takenIn = 0;   // by which pass of TakeInKept
    Entry* next = nullptr;  // in the list, then in the table
  };

  // A copy of the listing kept for what look saw, with the links as kept,
  // when nothing says it changed since (and, for leavesOnly, when it is a
  // leaf's); its count of entries is the copy's.
  std::optional<Kept> CopyKept(const DirectoryLook& look, bool leavesOnly);
  DirectoryContents Served(Kept copy);
  // TakeInKept, with the lock held alone.
  void TakeInKeptLocked();
  static void Free(Entry* list);

  static size_t CostOf(const Kept& kept);
  bool IsSettled(int fd, const DirectoryLook& look);
  FolderTimes FolderTimesOn(int fd, dev_t device);

  const ListingMargins margins_;
  mutable std::shared_mutex mutex_;  // shared while listings are served, alone while they change
  IdentityTable<Entry> listings_;
  std::atomic<Entry*> notTakenIn_{nullptr};  // the listings kept since they were last taken in, last first
  uint64_t round_ = 0;
  uint64_t takeIns_ = 0;                                // passes of TakeInKept that found listings
  std::atomic<size_t> metThisRound_{0};                 // the listings whose last round is this one
  std::unordered_map<dev_t, FolderTimes> folderTimes_;  // of each device met this round
  size_t bytesKept_ = 0;
  std::atomic<size_t> recalled_{0};
};

}  // namespace zwirnel
