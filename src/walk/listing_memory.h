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
#include <vector>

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
  // The unique identity of the mount it was seen through, never given to
  // another mount while the machine runs; 0 where the kernel does not tell
  // it (before Linux 6.8).
  uint64_t mount = 0;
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
// listing to be kept: a change within the same tick of the file system's
// clock would leave its times as they were.
struct ListingMargins {
  // Why this value: docs/decisions.md, "A listing's margin after its last change".
  std::chrono::nanoseconds afterLastChange = std::chrono::seconds(2);
};

// Listings of directories kept from one walk to the next, so that a walk
// lists again only the directories that changed. A listing is kept only of
// a file system whose folders' times vouch for their listings
// (FolderTimesVouchForListings), and served again only to a look that finds
// the directory with the very identity and times it had when it was read,
// through the same mount of the same file system (another image mounted at
// the same place may bring the same device number, inode numbers and
// times), and only when those times lay far enough before the reading that
// a change after it cannot have left them as they were. Where the kernel
// does not tell a mount's unique identity, nothing is kept. A listing that
// depends on where symbolic links lead is served again only while each
// still leads to a directory, or not, as it did: a link's target may change
// without its directory changing.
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
  // in the directory is ever opened through it, and only on a file system
  // that this round met already through a directory it opened.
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
    uint32_t fileSystem;                  // where it was read: its index in fileSystems_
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

  // A mount of a file system whose folders' times vouch for their
  // listings.
  struct MountedFileSystem {
    uint64_t mount;
    dev_t device;
    uint64_t id;  // statfs' f_fsid
    bool operator==(const MountedFileSystem&) const = default;
  };
  struct MountAndDevice {
    uint64_t mount;
    dev_t device;
    bool operator==(const MountAndDevice&) const = default;
  };
  struct MountAndDeviceHash {
    size_t operator()(const MountAndDevice& key) const {
      return std::hash<uint64_t>{}(key.mount * 0x9E3779B97F4A7C15u ^ static_cast<uint64_t>(key.device));
    }
  };
  static constexpr uint32_t kNotVouching = UINT32_MAX;

  // A copy of the listing kept for what look saw on the file system of
  // index fileSystem, with the links as kept, when nothing says it changed
  // since (and, for leavesOnly, when it is a leaf's); its count of entries
  // is the copy's.
  std::optional<Kept> CopyKept(const DirectoryLook& look, uint32_t fileSystem, bool leavesOnly);
  DirectoryContents ServeCopy(Kept copy);
  // TakeInKept, with the lock held alone.
  void TakeInKeptLocked();
  static void Free(Entry* list);

  static size_t CostOf(const Kept& kept);
  bool IsSettled(const DirectoryLook& look) const;
  // The index in fileSystems_ of the file system that look saw through the
  // directory open at fd, or kNotVouching.
  uint32_t FileSystemOf(int fd, const DirectoryLook& look);
  // The same, as far as this round met it already; kNotVouching when not.
  uint32_t FileSystemMetOf(const DirectoryLook& look) const;

  const ListingMargins margins_;
  mutable std::shared_mutex mutex_;  // shared while listings are served, alone while they change
  IdentityTable<Entry> listings_;
  std::atomic<Entry*> notTakenIn_{nullptr};  // the listings kept since they were last taken in, last first
  uint64_t round_ = 0;
  uint64_t takeIns_ = 0;                 // passes of TakeInKept that found listings
  std::atomic<size_t> metThisRound_{0};  // the listings whose last round is this one
  // Every file system kept listings were read on, for as long as the
  // memory lasts, and those this round met, by mount and device.
  std::vector<MountedFileSystem> fileSystems_;
  std::unordered_map<MountAndDevice, uint32_t, MountAndDeviceHash> fileSystemsMet_;
  size_t bytesKept_ = 0;
  std::atomic<size_t> recalled_{0};
};

}  // namespace zwirnel
