#include "listing_memory.h"

#include <fcntl.h>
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
#include <utility>

#include "folder_times_trust.h"

namespace zwirnel {

namespace {

int64_t Nanoseconds(const statx_timestamp& time) { return time.tv_sec * int64_t{1000000000} + time.tv_nsec; }

int64_t RealTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * int64_t{1000000000} + now.tv_nsec;
}

// The kernel's STATX_MNT_ID_UNIQUE (Linux 6.8), which these headers
// predate: a mount's identity that no later mount is given.
constexpr unsigned kUniqueMountId = 0x4000U;

bool IsLeaf(const DirectoryContents& contents) {
  return contents.links.empty() &&
         std::none_of(contents.entries.begin(), contents.entries.end(),
                      [](const DirectoryContents::Entry& entry) { return entry.isDirectory; });
}

// The entries of count names as DirectoryContents keeps them, found by
// their marks.
DirectoryContents UnpackNames(std::shared_ptr<const char[]> names, size_t count) {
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
std::optional<DirectoryLook> LookAt(int fd, const char* name, int how) {
  DirectoryLook look;
  look.lookedAt = RealTimeNow();
  struct statx info {};
  if (statx(fd, name, how | AT_STATX_FORCE_SYNC, STATX_TYPE | STATX_INO | STATX_MTIME | STATX_CTIME | kUniqueMountId,
            &info) != 0) {
    return std::nullopt;
  }
  if (!S_ISDIR(info.stx_mode)) {
    errno = ENOTDIR;
    return std::nullopt;
  }
  look.identity = {makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino};
  look.modified = Nanoseconds(info.stx_mtime);
  look.statusChanged = Nanoseconds(info.stx_ctime);
  if ((info.stx_mask & kUniqueMountId) != 0) look.mount = info.stx_mnt_id;
  return look;
}

}  // namespace

std::optional<DirectoryLook> LookAtDirectory(int fd) { return LookAt(fd, "", AT_EMPTY_PATH); }

std::optional<DirectoryLook> LookAtSubdirectory(int parentFd, const char* name) {
  return LookAt(parentFd, name, AT_SYMLINK_NOFOLLOW);
}

ListingMemory::~ListingMemory() { Free(notTakenIn_.load(std::memory_order_acquire)); }

// Only the listing kept is copied under the lock, which the readers share
// (its names are shared, not copied), and the links are looked at once it
// is let go: the readers recall listings at once.
std::optional<DirectoryContents> ListingMemory::Recall(const DirectoryLook& look, int fd) {
  const uint32_t fileSystem = FileSystemOf(fd, look);
  if (fileSystem == kNotVouching) return std::nullopt;
  std::optional<Kept> copy = CopyKept(look, fileSystem, false);
  if (!copy || !LinksLeadAsListed(fd, copy->links)) return std::nullopt;
  return ServeCopy(std::move(*copy));
}

std::optional<DirectoryContents> ListingMemory::RecallLeaf(const DirectoryLook& look) {
  const uint32_t fileSystem = FileSystemMetOf(look);
  if (fileSystem == kNotVouching) return std::nullopt;
  std::optional<Kept> copy = CopyKept(look, fileSystem, true);
  if (!copy) return std::nullopt;
  return ServeCopy(std::move(*copy));
}

// A listing served is met by this round; one whose directory changed is
// not, and is let go when the round ends whole, unless a listing read anew
// takes its place before.
std::optional<ListingMemory::Kept> ListingMemory::CopyKept(const DirectoryLook& look, uint32_t fileSystem,
                                                           bool leavesOnly) {
  const std::shared_lock lock(mutex_);
  Entry* const found = listings_.Find(look.identity);
  if (found == nullptr) return std::nullopt;
  Entry& entry = *found;
  if (entry.kept.fileSystem != fileSystem || entry.kept.modified != look.modified ||
      entry.kept.statusChanged != look.statusChanged) {
    return std::nullopt;
  }
  if (leavesOnly && !entry.kept.isLeaf) return std::nullopt;
  if (entry.lastMet.exchange(round_, std::memory_order_relaxed) != round_) {
    metThisRound_.fetch_add(1, std::memory_order_relaxed);
  }
  return entry.kept;
}

DirectoryContents ListingMemory::ServeCopy(Kept copy) {
  DirectoryContents contents = UnpackNames(std::move(copy.names), copy.count);
  contents.links = std::move(copy.links);
  recalled_.fetch_add(1, std::memory_order_relaxed);
  return contents;
}

void ListingMemory::Keep(int fd, const DirectoryLook& look, const DirectoryContents& contents) {
  if (!contents.servableAgain || !IsSettled(look)) return;
  const uint32_t fileSystem = FileSystemOf(fd, look);
  if (fileSystem == kNotVouching) return;
  auto* entry = new Entry{look.identity,
                          {look.modified, look.statusChanged, contents.names, contents.links,
                           static_cast<uint32_t>(contents.entries.size()), static_cast<uint32_t>(contents.NamesSize()),
                           fileSystem, IsLeaf(contents)}};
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

// Whether the directory's last change lay far enough before the look that
// any change after the look gives it other times.
bool ListingMemory::IsSettled(const DirectoryLook& look) const {
  return std::max(look.modified, look.statusChanged) <= look.lookedAt - margins_.afterLastChange.count();
}

// Asks the file system once a round for each mount and device, and not
// while others wait. A file system met again under the same mount keeps its
// index, which the listings read on it carry.
uint32_t ListingMemory::FileSystemOf(int fd, const DirectoryLook& look) {
  if (look.mount == 0) return kNotVouching;
  const MountAndDevice key{look.mount, look.identity.device};
  {
    const std::shared_lock lock(mutex_);
    if (const auto met = fileSystemsMet_.find(key); met != fileSystemsMet_.end()) return met->second;
  }
  struct statfs info {};
  const bool vouching = fstatfs(fd, &info) == 0 && FolderTimesVouchForListings(static_cast<long>(info.f_type));
  uint64_t id = 0;
  std::memcpy(&id, &info.f_fsid, std::min(sizeof id, sizeof info.f_fsid));
  const MountedFileSystem fileSystem{look.mount, look.identity.device, id};
  const std::unique_lock lock(mutex_);
  uint32_t index = kNotVouching;
  if (vouching) {
    const auto known = std::find(fileSystems_.begin(), fileSystems_.end(), fileSystem);
    index = static_cast<uint32_t>(known - fileSystems_.begin());
    if (known == fileSystems_.end()) fileSystems_.push_back(fileSystem);
  }
  fileSystemsMet_.emplace(key, index);
  return index;
}

uint32_t ListingMemory::FileSystemMetOf(const DirectoryLook& look) const {
  const std::shared_lock lock(mutex_);
  const auto met = fileSystemsMet_.find({look.mount, look.identity.device});
  return met == fileSystemsMet_.end() ? kNotVouching : met->second;
}

// A device number may stand for another file system by the next round (an
// unmounted one's number goes to the next mount), so each round asks again
// what each one's times are.
void ListingMemory::BeginRound() {
  const std::unique_lock lock(mutex_);
  TakeInKeptLocked();
  ++round_;
  metThisRound_.store(0, std::memory_order_relaxed);
  fileSystemsMet_.clear();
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
