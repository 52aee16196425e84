#include "listing_memory.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <utility>

namespace zwirnel {

namespace {

int64_t Nanoseconds(const statx_timestamp& time) { return time.tv_sec * int64_t{1000000000} + time.tv_nsec; }

int64_t RealTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * int64_t{1000000000} + now.tv_nsec;
}

// File systems whose folders' times change with every change of their
// entries, by this machine's clock.
constexpr long kLocalTimes[] = {
    EXT4_SUPER_MAGIC,      XFS_SUPER_MAGIC,      BTRFS_SUPER_MAGIC,         TMPFS_MAGIC,
    RAMFS_MAGIC,           F2FS_SUPER_MAGIC,     MSDOS_SUPER_MAGIC,         EXFAT_SUPER_MAGIC,
    OVERLAYFS_SUPER_MAGIC, SQUASHFS_MAGIC,       ISOFS_SUPER_MAGIC,         UDF_SUPER_MAGIC,
    NILFS_SUPER_MAGIC,     REISERFS_SUPER_MAGIC, EROFS_SUPER_MAGIC_V1,      0x7366746E /* ntfs3 */,
    0x2FC12FC1 /* zfs */,  0x3153464A /* jfs */, 0xCA451A4E /* bcachefs */, 0x482B /* hfsplus */};
// And those whose times are a server's, or a FUSE program's that may take
// them from anywhere.
constexpr long kServersTimes[] = {NFS_SUPER_MAGIC,
                                  SMB_SUPER_MAGIC,
                                  CODA_SUPER_MAGIC,
                                  0xFF534D42 /* cifs */,
                                  0xFE534D42 /* smb2 */,
                                  0x65735546 /* fuse */,
                                  0x00C36400 /* ceph */,
                                  0x01021997 /* 9p */,
                                  0x5346414F /* afs */,
                                  0x01161970 /* gfs2 */,
                                  0x7461636F /* ocfs2 */};

bool IsAmong(long type, std::span<const long> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

FolderTimes FolderTimesOf(int fd) {
  struct statfs info {};
  if (fstatfs(fd, &info) != 0) return FolderTimes::kUntracked;
  const long type = static_cast<long>(info.f_type);
  if (IsAmong(type, kLocalTimes)) return FolderTimes::kLocal;
  return IsAmong(type, kServersTimes) ? FolderTimes::kServers : FolderTimes::kUntracked;
}

bool IsLeaf(const DirectoryContents& contents) {
  return contents.links.empty() &&
         std::none_of(contents.entries.begin(), contents.entries.end(),
                      [](const DirectoryContents::Entry& entry) { return entry.isDirectory; });
}

// The entries of count names as DirectoryContents keeps them, found by
// their marks.
DirectoryContents Unpacked(std::shared_ptr<const char[]> names, size_t count) {
  DirectoryContents contents;
  contents.entries.reserve(count);
  const char* const first = names.get();
  const char* name = first;
  for (size_t entry = 0; entry < count; ++entry) {
    const char* const mark = strchrnul(name, '/');
    contents.entries.push_back({static_cast<uint32_t>(name - first), static_cast<uint32_t>(mark - name), *mark == '/'});
    name = mark + 1;
  }
  contents.names = std::move(names);
  return contents;
}

// The look at name in the directory open at fd (with how), which must be a
// directory.
std::optional<DirectoryLook> Looked(int fd, const char* name, int how) {
  DirectoryLook look;
  look.lookedAt = RealTimeNow();
  struct statx info {};
  if (statx(fd, name, how | AT_STATX_FORCE_SYNC, STATX_TYPE | STATX_INO | STATX_MTIME | STATX_CTIME, &info) != 0) {
    return std::nullopt;
  }
  if (!S_ISDIR(info.stx_mode)) {
    errno = ENOTDIR;
    return std::nullopt;
  }
  look.identity = {makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino};
  look.modified = Nanoseconds(info.stx_mtime);
  look.statusChanged = Nanoseconds(info.stx_ctime);
  return look;
}

}  // namespace

std::optional<DirectoryLook> LookAtDirectory(int fd) { return Looked(fd, "", AT_EMPTY_PATH); }

std::optional<DirectoryLook> LookAtSubdirectory(int parentFd, const char* name) {
  return Looked(parentFd, name, AT_SYMLINK_NOFOLLOW);
}

ListingMemory::~ListingMemory() { Free(notTakenIn_.load(std::memory_order_acquire)); }

// Only the listing kept is copied under the lock, which the readers share
// (its names are shared, not copied), and the links are looked at once it
// is let go: the readers recall listings at once.
std::optional<DirectoryContents> ListingMemory::Recall(const DirectoryLook& look, int fd) {
  std::optional<Kept> copy = CopyKept(look, false);
  if (!copy || !LinksLeadAsListed(fd, copy->links)) return std::nullopt;
  return Served(std::move(*copy));
}

std::optional<DirectoryContents> ListingMemory::RecallLeaf(const DirectoryLook& look) {
  std::optional<Kept> copy = CopyKept(look, true);
  if (!copy) return std::nullopt;
  return Served(std::move(*copy));
}

// A listing served is met by this round; one whose directory changed is
// not, and is let go when the round ends whole, unless a listing read anew
// takes its place before.
std::optional<ListingMemory::Kept> ListingMemory::CopyKept(const DirectoryLook& look, bool leavesOnly) {
  const std::shared_lock lock(mutex_);
  Entry* const found = listings_.Find(look.identity);
  if (found == nullptr) return std::nullopt;
  Entry& entry = *found;
  if (entry.kept.modified != look.modified || entry.kept.statusChanged != look.statusChanged) return std::nullopt;
  if (leavesOnly && !entry.kept.isLeaf) return std::nullopt;
  if (entry.lastMet.exchange(round_, std::memory_order_relaxed) != round_) {
    metThisRound_.fetch_add(1, std::memory_order_relaxed);
  }
  return entry.kept;
}

DirectoryContents ListingMemory::Served(Kept copy) {
  DirectoryContents contents = Unpacked(std::move(copy.names), copy.count);
  contents.links = std::move(copy.links);
  recalled_.fetch_add(1, std::memory_order_relaxed);
  return contents;
}

void ListingMemory::Keep(int fd, const DirectoryLook& look, const DirectoryContents& contents) {
  if (!contents.servableAgain || !IsSettled(fd, look)) return;
  auto* entry = new Entry{
      look.identity,
      {look.modified, look.statusChanged, contents.names, contents.links,
       static_cast<uint32_t>(contents.entries.size()), static_cast<uint32_t>(contents.NamesSize()), IsLeaf(contents)}};
  entry->next = notTakenIn_.load(std::memory_order_relaxed);
  while (!notTakenIn_.compare_exchange_weak(entry->next, entry, std::memory_order_release, std::memory_order_relaxed)) {
  }
}

void ListingMemory::TakeInKept() {
  if (notTakenIn_.load(std::memory_order_relaxed) == nullptr) return;
  const std::unique_lock lock(mutex_);
  TakeInKeptLocked();
}

// The list holds the listings last kept first, and is taken in that order
// in one pass: of a directory read twice, the later listing stays, and the
// earlier one finds it taken in by the same pass.
void ListingMemory::TakeInKeptLocked() {
  Entry* list = notTakenIn_.exchange(nullptr, std::memory_order_acquire);
  if (list == nullptr) return;
  ++takeIns_;
  try {
    while (list != nullptr) {
      std::unique_ptr<Entry> entry(std::exchange(list, list->next));
      if (const Entry* held = listings_.Find(entry->identity); held != nullptr && held->takenIn == takeIns_) continue;
      entry->takenIn = takeIns_;
      entry->lastMet.store(round_, std::memory_order_relaxed);
      bytesKept_ += CostOf(entry->kept);
      const std::unique_ptr<Entry> replaced = listings_.Insert(std::move(entry));
      if (!replaced || replaced->lastMet.load(std::memory_order_relaxed) != round_) {
        metThisRound_.fetch_add(1, std::memory_order_relaxed);
      }
      if (replaced) bytesKept_ -= CostOf(replaced->kept);
    }
  } catch (const std::bad_alloc&) {
    Free(list);
  }
}

void ListingMemory::Free(Entry* list) {
  while (list != nullptr) delete std::exchange(list, list->next);
}

// Whether the directory's times follow its entries, and its last change
// lay far enough before the look that any change after the look gives it
// other times.
bool ListingMemory::IsSettled(int fd, const DirectoryLook& look) {
  const FolderTimes times = FolderTimesOn(fd, look.identity.device);
  if (times == FolderTimes::kUntracked) return false;
  const int64_t margin = (times == FolderTimes::kLocal ? margins_.local : margins_.remote).count();
  return std::max(look.modified, look.statusChanged) <= look.lookedAt - margin;
}

// Asks the file system once for each device, and not while others wait.
FolderTimes ListingMemory::FolderTimesOn(int fd, dev_t device) {
  {
    const std::shared_lock lock(mutex_);
    if (const auto known = folderTimes_.find(device); known != folderTimes_.end()) return known->second;
  }
  const FolderTimes times = FolderTimesOf(fd);
  const std::unique_lock lock(mutex_);
  folderTimes_.emplace(device, times);
  return times;
}

// A device number may stand for another file system by the next round (an
// unmounted one's number goes to the next mount), so each round asks again
// what each one's times are.
void ListingMemory::BeginRound() {
  const std::unique_lock lock(mutex_);
  TakeInKeptLocked();
  ++round_;
  metThisRound_.store(0, std::memory_order_relaxed);
  folderTimes_.clear();
}

void ListingMemory::EndRound(bool complete, size_t limit) {
  const std::unique_lock lock(mutex_);
  TakeInKeptLocked();
  if (complete && metThisRound_.load(std::memory_order_relaxed) < listings_.Size()) {
    listings_.EraseIf([this](const Entry& entry) {
      if (entry.lastMet.load(std::memory_order_relaxed) == round_) return false;
      bytesKept_ -= CostOf(entry.kept);
      return true;
    });
  }
  if (bytesKept_ <= limit) return;
  listings_.Clear();
  bytesKept_ = 0;
}

size_t ListingMemory::BytesKept() const {
  const std::shared_lock lock(mutex_);
  return bytesKept_;
}

size_t ListingMemory::ListingsRecalled() const { return recalled_.load(std::memory_order_relaxed); }

// An entry as allocated, its share of the buckets, and the names' block
// and the links' bytes where they do not fit in their string.
size_t ListingMemory::CostOf(const Kept& kept) {
  constexpr size_t kEntry = sizeof(Entry) + 16;
  constexpr size_t kSharedBlock = 16;  // the counts of a shared block
  const size_t names = kept.names ? kSharedBlock + kept.namesSize : 0;
  const size_t links = kept.links.capacity() > 15 ? kept.links.capacity() + 1 : 0;
  return kEntry + sizeof(void*) + names + links;
}

}  // namespace zwirnel
