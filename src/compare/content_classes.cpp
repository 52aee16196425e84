#include "content_classes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The hash's state is kept on the stack, so that no allocation can fail on
// a reading thread.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <map>
#include <thread>
#include <utility>

#include "facts/batch_folders.h"
#include "platform/files/exceptions.h"
#include "platform/files/unique_fd.h"
#include "platform/threads/started_thread.h"

namespace zwirnel {

namespace {

constexpr size_t kEdgeBlock = 4096;
constexpr size_t kBufferSize = 1 << 16;
// Files that say they hold no more than this are read whole before they are
// compared: what they really hold decides, not the size they report (files
// of /sys report 4096 bytes and hold fewer, files of /proc report none).
constexpr off_t kReadFirstSize = 2 * kEdgeBlock;
// A file that reports no bytes at all is read to its end up to this many; one
// that gives more (a view of a process's memory) cannot be compared.
constexpr size_t kMostOfAnUnsizedFile = size_t{1} << 20;
// Files of this size and more are read by up to kReaders threads at once.
constexpr off_t kThreadedSize = 1 << 20;
constexpr size_t kReaders = 4;

using Hash = std::pair<uint64_t, uint64_t>;
using StopRequested = std::function<bool()>;

bool Stopped(const StopRequested& stop) { return stop && stop(); }

// Runs look for each of count items: through looks, several at once where
// they wait, else one after another.
void ForEach(BatchLooks* looks, size_t count, const std::function<void(size_t)>& look) {
  if (looks != nullptr) return looks->Run(count, look);
  for (size_t at = 0; at < count; ++at) look(at);
}

// A member as the file system told of it before it was read, and what was
// learnt of it since.
struct Member {
  bool readable = false;  // a regular file, none of whose reads failed so far
  struct stat info {};
  off_t length = 0;           // the size reported, or what was read to the end
  std::optional<Hash> whole;  // of everything it held, once read whole
};

Member Examine(const FilePlace& place) {
  Member member;
  member.readable = StatPlace(place, &member.info) == 0 && S_ISREG(member.info.st_mode);
  member.length = member.info.st_size;
  return member;
}

bool Unchanged(const struct stat& before, const struct stat& now) {
  return now.st_dev == before.st_dev && now.st_ino == before.st_ino && now.st_size == before.st_size &&
         now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
         now.st_ctim.tv_sec == before.st_ctim.tv_sec && now.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
}

bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

// How reading a member went.
enum class Outcome {
  kPending,     // not read: no descriptor was free, or its turn never came
  kUnreadable,  // cannot be opened or read, is no longer the file examined, or the work was stopped
  kRead,        // hash and length hold what it gave
};

struct Reading {
  Outcome outcome = Outcome::kPending;
  Hash hash;
  off_t length = 0;
};

// Opens the member examined at place for reading, without blocking, so that a
// FIFO put in its place since it was examined cannot hold the program up.
// Nothing but the file examined is taken.
Outcome OpenExamined(const FilePlace& place, const struct stat& examined, UniqueFd& fd) {
  fd.Reset(OpenPlace(place, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return OutOfDescriptors(errno) ? Outcome::kPending : Outcome::kUnreadable;
  struct stat opened {};
  return fstat(fd.get(), &opened) == 0 && Unchanged(examined, opened) ? Outcome::kRead : Outcome::kUnreadable;
}

// Reads into buffer from offset until it is full or the file ends; the
// bytes read, or -1 when a read fails.
ssize_t ReadAt(int fd, char* buffer, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

class Hasher {
 public:
  Hasher() {
    XXH3_INITSTATE(&state_);
    XXH3_128bits_reset(&state_);
  }
  void Add(const char* bytes, size_t size) { XXH3_128bits_update(&state_, bytes, size); }
  Hash Digest() const {
    const XXH128_hash_t hash = XXH3_128bits_digest(&state_);
    return {hash.high64, hash.low64};
  }

 private:
  XXH3_state_t state_;
};

// Hashes everything the file gives until its end, whatever size it
// reported; the number of bytes read, or -1 when a read fails, the work is
// stopped, or a file that reported no size gives more than can be compared.
off_t HashToTheEnd(int fd, const struct stat& examined, Hasher& hasher, const StopRequested& stop) {
  static thread_local std::array<char, kBufferSize> buffer;
  off_t length = 0;
  for (;;) {
    if (Stopped(stop)) return -1;
    const ssize_t got = ReadSome(fd, buffer.data(), buffer.size());
    if (got < 0) return -1;
    if (got == 0) return length;
    hasher.Add(buffer.data(), static_cast<size_t>(got));
    length += got;
    if (examined.st_size == 0 && static_cast<size_t>(length) > kMostOfAnUnsizedFile) return -1;
  }
}

// Hashes the first and the last block of the size the file reported, as
// far as the file gives them; the bytes read, or -1.
off_t HashEdges(int fd, const struct stat& examined, Hasher& hasher) {
  static thread_local std::array<char, 2 * kEdgeBlock> buffer;
  const size_t size = static_cast<size_t>(examined.st_size);
  const size_t edge = std::min(kEdgeBlock, size);
  const ssize_t first = ReadAt(fd, buffer.data(), edge, 0);
  if (first < 0) return -1;
  const ssize_t last = ReadAt(fd, buffer.data() + first, edge, static_cast<off_t>(size - edge));
  if (last < 0) return -1;
  hasher.Add(buffer.data(), static_cast<size_t>(first + last));
  return first + last;
}

// Reads the member examined at place, its edges or the whole of it.
Reading ReadMember(const FilePlace& place, const struct stat& examined, bool whole, const StopRequested& stop) {
  if (Stopped(stop)) return {Outcome::kUnreadable, {}, 0};
  UniqueFd fd(-1);
  if (const Outcome opened = OpenExamined(place, examined, fd); opened != Outcome::kRead) return {opened, {}, 0};
  Hasher hasher;
  const off_t length = whole ? HashToTheEnd(fd.get(), examined, hasher, stop) : HashEdges(fd.get(), examined, hasher);
  struct stat after {};
  if (length < 0 || fstat(fd.get(), &after) != 0 || !Unchanged(examined, after)) return {Outcome::kUnreadable, {}, 0};
  return {Outcome::kRead, hasher.Digest(), length};
}

ResourcesExhausted NoDescriptorToCompare() {
  return ResourcesExhausted("Kein Dateideskriptor frei zum Vergleichen des Inhalts");
}

// Reads the members on this thread and, when worthThreads, on more threads
// of their own, until one finds no descriptor free.
void ReadByThreadsOfTheirOwn(const std::vector<size_t>& members, const std::vector<FilePlace>& places,
                             const std::vector<Member>& examined, bool whole, const StopRequested& stop,
                             bool worthThreads, std::vector<Reading>& readings) {
  std::atomic<size_t> next = 0;
  std::atomic<bool> shortOfDescriptors = false;
  const auto readOnward = [&] {
    for (size_t at = next++; at < members.size() && !shortOfDescriptors; at = next++) {
      readings[at] = ReadMember(places[members[at]], examined[members[at]].info, whole, stop);
      if (readings[at].outcome == Outcome::kPending) shortOfDescriptors = true;
    }
  };
  // Where the system gives no more threads, those started and this one
  // read on.
  std::vector<std::jthread> readers;
  for (size_t reader = 1; worthThreads && reader < std::min(members.size(), kReaders); ++reader) {
    std::optional<std::jthread> started = StartedThread([&](const std::stop_token&) { readOnward(); });
    if (!started) break;
    readers.push_back(std::move(*started));
  }
  readOnward();
}

// Reads the members, by several threads at once when they are large enough
// to be worth one: while one waits for the disk, another hashes; others
// through looks, when there are any. When the system gives no more threads,
// or no descriptor for one of them, the threads there are read on; what is
// left is read on this thread alone, one file at a time, and only when even
// that finds no descriptor free is the work given up, with
// ResourcesExhausted.
std::vector<Reading> ReadMembers(const std::vector<size_t>& members, const std::vector<FilePlace>& places,
                                 const std::vector<Member>& examined, bool whole, const StopRequested& stop,
                                 BatchLooks* looks) {
  std::vector<Reading> readings(members.size());
  const bool worthThreads = whole && examined[members.front()].info.st_size >= kThreadedSize;
  if (worthThreads || looks == nullptr) {
    ReadByThreadsOfTheirOwn(members, places, examined, whole, stop, worthThreads, readings);
  } else {
    looks->Run(members.size(), [&](size_t at) {
      readings[at] = ReadMember(places[members[at]], examined[members[at]].info, whole, stop);
    });
  }
  for (size_t at = 0; at < members.size(); ++at) {
    if (readings[at].outcome != Outcome::kPending) continue;
    readings[at] = ReadMember(places[members[at]], examined[members[at]].info, whole, stop);
    if (readings[at].outcome == Outcome::kPending) throw NoDescriptorToCompare();
  }
  return readings;
}

// Reads the members whole: each gets the hash of all it held and its length,
// or falls out as unreadable.
void ReadWhole(const std::vector<size_t>& members, const std::vector<FilePlace>& places, std::vector<Member>& examined,
               const StopRequested& stop, BatchLooks* looks) {
  if (members.empty()) return;
  const std::vector<Reading> readings = ReadMembers(members, places, examined, true, stop, looks);
  for (size_t at = 0; at < members.size(); ++at) {
    Member& member = examined[members[at]];
    member.readable = readings[at].outcome == Outcome::kRead;
    member.length = readings[at].length;
    if (member.readable) member.whole = readings[at].hash;
  }
}

// Reads the members that report a small size whole, so that their length is
// what they gave.
void ReadSmallOnesWhole(const std::vector<FilePlace>& places, std::vector<Member>& examined, const StopRequested& stop,
                        BatchLooks* looks) {
  std::vector<size_t> small;
  for (size_t member = 0; member < places.size(); ++member) {
    if (examined[member].readable && examined[member].info.st_size <= kReadFirstSize) small.push_back(member);
  }
  ReadWhole(small, places, examined, stop, looks);
}

// Members whose length no other member shares are not read, but they get a
// number only when they can be opened for reading.
void CheckOpenForReading(const std::vector<size_t>& alone, const std::vector<FilePlace>& places,
                         std::vector<Member>& examined, const StopRequested& stop, BatchLooks* looks) {
  std::vector<Outcome> opened(alone.size(), Outcome::kRead);
  const auto open = [&](size_t at) {
    Member& member = examined[alone[at]];
    if (member.whole) return;
    if (Stopped(stop)) {
      opened[at] = Outcome::kUnreadable;
      return;
    }
    UniqueFd fd(-1);
    opened[at] = OpenExamined(places[alone[at]], member.info, fd);
  };
  ForEach(looks, alone.size(), open);
  for (size_t at = 0; at < alone.size(); ++at) {
    if (opened[at] == Outcome::kPending) open(at);  // again, alone
    if (opened[at] == Outcome::kPending) throw NoDescriptorToCompare();
    examined[alone[at]].readable = opened[at] == Outcome::kRead;
  }
}

// Reads whole those members of one length that can hold the same bytes as
// another: all of them when some were read whole already, else those whose
// first and last blocks match another's.
void ReadWhatCanBeEqual(const std::vector<size_t>& members, const std::vector<FilePlace>& places,
                        std::vector<Member>& examined, const StopRequested& stop, BatchLooks* looks) {
  std::vector<size_t> unread;
  for (const size_t member : members) {
    if (!examined[member].whole) unread.push_back(member);
  }
  if (unread.size() < members.size()) return ReadWhole(unread, places, examined, stop, looks);
  const std::vector<Reading> edges = ReadMembers(members, places, examined, false, stop, looks);
  std::map<Hash, std::vector<size_t>> byEdges;
  for (size_t at = 0; at < members.size(); ++at) {
    if (edges[at].outcome == Outcome::kRead) {
      byEdges[edges[at].hash].push_back(members[at]);
    } else {
      examined[members[at]].readable = false;
    }
  }
  for (const auto& [hash, alike] : byEdges) {
    if (alike.size() > 1) ReadWhole(alike, places, examined, stop, looks);
  }
}

}  // namespace

std::vector<std::optional<uint32_t>> ContentClassesAt(const std::vector<FilePlace>& places, const StopRequested& stop,
                                                      BatchLooks* looks) {
  std::vector<Member> examined(places.size());
  ForEach(looks, places.size(), [&](size_t member) {
    if (!Stopped(stop)) examined[member] = Examine(places[member]);  // else unreadable
  });
  ReadSmallOnesWhole(places, examined, stop, looks);
  // The members known equal, each set under its first member.
  std::vector<size_t> sameAs(places.size());
  for (size_t member = 0; member < places.size(); ++member) sameAs[member] = member;
  std::map<off_t, std::vector<size_t>> byLength;
  for (size_t member = 0; member < places.size(); ++member) {
    if (examined[member].readable) byLength[examined[member].length].push_back(member);
  }
  std::vector<size_t> alone;
  for (const auto& [length, members] : byLength) {
    if (members.size() < 2) alone.push_back(members.front());
  }
  CheckOpenForReading(alone, places, examined, stop, looks);
  for (const auto& [length, members] : byLength) {
    if (members.size() < 2) continue;
    ReadWhatCanBeEqual(members, places, examined, stop, looks);
    std::map<Hash, size_t> firstWith;
    for (const size_t member : members) {
      if (examined[member].readable && examined[member].whole) {
        sameAs[member] = firstWith.emplace(*examined[member].whole, member).first->second;
      }
    }
  }
  std::vector<std::optional<uint32_t>> classes(places.size());
  std::map<size_t, uint32_t> numbers;
  for (size_t member = 0; member < places.size(); ++member) {
    if (!examined[member].readable) continue;
    const auto [at, added] = numbers.emplace(sameAs[member], static_cast<uint32_t>(numbers.size()));
    classes[member] = at->second;
  }
  return classes;
}

// With looks, the members' folders are held while they are compared, each
// member reached from its folder; should that leave no descriptor for a
// file, they are compared again along their paths, the folders let go of.
std::vector<std::optional<uint32_t>> ContentClasses(const std::vector<std::string>& paths, const StopRequested& stop,
                                                    BatchLooks* looks) {
  if (looks != nullptr) {
    try {
      const BatchFolders folders(paths, *looks);
      std::vector<FilePlace> places;
      places.reserve(paths.size());
      for (size_t member = 0; member < paths.size(); ++member) places.push_back(folders.Place(member));
      return ContentClassesAt(places, stop, looks);
    } catch (const ResourcesExhausted&) {  // again along the paths
    }
  }
  std::vector<FilePlace> places;
  places.reserve(paths.size());
  for (const std::string& path : paths) places.push_back(AlongThePath(path));
  return ContentClassesAt(places, stop, looks);
}

}  // namespace zwirnel
