#include "listing_memory.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <iterator>

namespace zwirnel {

namespace {

int64_t Nanoseconds(const statx_timestamp& time) { return time.tv_sec * int64_t{1000000000} + time.tv_nsec; }

int64_t RealTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * int64_t{1000000000} + now.tv_nsec;
}

// File systems whose times are a server's, or a program's that may take
// them from anywhere.
bool IsRemote(int fd) {
  constexpr long kCifs = 0xFF534D42;
  constexpr long kSmb2 = 0xFE534D42;
  constexpr long kFuse = 0x65735546;
  constexpr long kCeph = 0x00C36400;
  constexpr long kNinep = 0x01021997;
  constexpr long kAfs = 0x5346414F;
  constexpr long kGfs2 = 0x01161970;
  constexpr long kOcfs2 = 0x7461636F;
  constexpr long kRemote[] = {NFS_SUPER_MAGIC,  SMB_SUPER_MAGIC, kCifs, kSmb2, kFuse, kCeph, kNinep, kAfs,
                              CODA_SUPER_MAGIC, kGfs2,           kOcfs2};
  struct statfs info {};
  if (fstatfs(fd, &info) != 0) return true;  // not known to be local: the larger margin
  const long type = static_cast<long>(info.f_type);
  return std::find(std::begin(kRemote), std::end(kRemote), type) != std::end(kRemote);
}

std::string Packed(const DirectoryContents& contents) {
  std::string entries;
  entries.reserve(contents.names.size());
  for (const DirectoryContents::Entry& entry : contents.entries) {
    entries.append(contents.NameOf(entry), entry.nameLength);
    entries += entry.isDirectory ? '/' : '\0';
  }
  return entries;
}

DirectoryContents Unpacked(const std::string& entries) {
  DirectoryContents contents;
  contents.names.reserve(entries.size());
  size_t start = 0;
  for (size_t at = 0; at < entries.size(); ++at) {
    const char mark = entries[at];
    if (mark != '/' && mark != '\0') continue;
    contents.entries.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(at - start), mark == '/'});
    start = at + 1;
  }
  contents.names = entries;
  std::replace(contents.names.begin(), contents.names.end(), '/', '\0');
  return contents;
}

}  // namespace

std::optional<DirectoryLook> LookAtDirectory(int fd) {
  DirectoryLook look;
  look.lookedAt = RealTimeNow();
  struct statx info {};
  if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_INO | STATX_MTIME | STATX_CTIME, &info) != 0) {
    return std::nullopt;
  }
  look.identity = {makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino};
  look.modified = Nanoseconds(info.stx_mtime);
  look.statusChanged = Nanoseconds(info.stx_ctime);
  return look;
}

std::optional<DirectoryContents> ListingMemory::Recall(const DirectoryLook& look) {
  const std::lock_guard lock(mutex_);
  auto kept = thisRound_.find(look.identity);
  if (kept == thisRound_.end()) {
    const auto earlier = earlier_.find(look.identity);
    if (earlier == earlier_.end()) return std::nullopt;
    kept = thisRound_.insert(earlier_.extract(earlier)).position;
  }
  if (kept->second.modified != look.modified || kept->second.statusChanged != look.statusChanged) {
    Drop(thisRound_, kept);
    return std::nullopt;
  }
  ++recalled_;
  return Unpacked(kept->second.entries);
}

void ListingMemory::Keep(int fd, const DirectoryLook& look, const DirectoryContents& contents) {
  if (!contents.servableAgain || !IsSettled(fd, look)) return;
  Kept kept{look.modified, look.statusChanged, Packed(contents)};
  const std::lock_guard lock(mutex_);
  if (const auto earlier = earlier_.find(look.identity); earlier != earlier_.end()) Drop(earlier_, earlier);
  bytesKept_ += CostOf(kept);
  const auto [at, added] = thisRound_.try_emplace(look.identity, std::move(kept));
  if (added) return;
  bytesKept_ -= CostOf(at->second);
  at->second = std::move(kept);
}

// Whether the directory's last change lay far enough before the look that
// any change after the look gives it other times.
bool ListingMemory::IsSettled(int fd, const DirectoryLook& look) {
  const int64_t margin = (IsOnRemoteDevice(fd, look.identity.device) ? margins_.remote : margins_.local).count();
  return std::max(look.modified, look.statusChanged) <= look.lookedAt - margin;
}

// Asks the file system once for each device, and not while others wait.
bool ListingMemory::IsOnRemoteDevice(int fd, dev_t device) {
  {
    const std::lock_guard lock(mutex_);
    if (const auto known = remote_.find(device); known != remote_.end()) return known->second;
  }
  const bool remote = IsRemote(fd);
  const std::lock_guard lock(mutex_);
  remote_.emplace(device, remote);
  return remote;
}

void ListingMemory::Drop(Listings& listings, Listings::iterator at) {
  bytesKept_ -= CostOf(at->second);
  listings.erase(at);
}

// A listing is either this round's or an earlier one's, never both: a
// recalled one moves over, and one kept anew replaces the earlier. A device
// number may stand for another file system by the next round (an unmounted
// one's number goes to the next mount), so each round asks again which are
// remote.
void ListingMemory::BeginRound() {
  const std::lock_guard lock(mutex_);
  earlier_.merge(thisRound_);
  remote_.clear();
}

void ListingMemory::EndRound(bool complete, size_t limit) {
  const std::lock_guard lock(mutex_);
  if (complete) {
    for (const auto& [identity, kept] : earlier_) bytesKept_ -= CostOf(kept);
    earlier_.clear();
  }
  if (bytesKept_ <= limit) return;
  thisRound_.clear();
  earlier_.clear();
  bytesKept_ = 0;
}

size_t ListingMemory::BytesKept() const {
  const std::lock_guard lock(mutex_);
  return bytesKept_;
}

size_t ListingMemory::ListingsRecalled() const {
  const std::lock_guard lock(mutex_);
  return recalled_;
}

// A node of the table with its key, times and string, its share of the
// buckets, and the string's bytes when they do not fit in it.
size_t ListingMemory::CostOf(const Kept& kept) {
  constexpr size_t kNode = 16 + sizeof(DirectoryIdentity) + sizeof(Kept) + 8;
  return kNode + sizeof(void*) + (kept.entries.capacity() > 15 ? kept.entries.capacity() + 1 : 0);
}

}  // namespace zwirnel
