#include "content_classes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <thread>
#include <utility>

#include "platform/files/unique_fd.h"

namespace zwirnel {

namespace {

constexpr size_t kEdgeBlock = 4096;
constexpr size_t kBufferSize = 1 << 16;
// Files of this size and more are read by up to kReaders threads at once.
constexpr off_t kThreadedSize = 1 << 20;
constexpr size_t kReaders = 4;

using Hash = std::pair<uint64_t, uint64_t>;
using StopRequested = std::function<bool()>;

bool Stopped(const StopRequested& stop) { return stop && stop(); }

// A member as the file system told of it before it was read.
struct Member {
  bool readable = false;
  struct stat info {};
};

Member Examine(const std::string& path) {
  Member member;
  member.readable = stat(path.c_str(), &member.info) == 0 && S_ISREG(member.info.st_mode);
  return member;
}

bool Unchanged(const struct stat& before, const struct stat& now) {
  return now.st_dev == before.st_dev && now.st_ino == before.st_ino && now.st_size == before.st_size &&
         now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
         now.st_ctim.tv_sec == before.st_ctim.tv_sec && now.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
}

bool ReadAt(int fd, char* buffer, size_t size, off_t offset) {
  for (size_t done = 0; done < size;) {
    const ssize_t got = pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// Hashes the file's first and last block, or, whole, everything. Nothing
// when it cannot be opened or read, is no longer the file examined, or
// changed meanwhile. Opened without blocking, so that a FIFO put in its
// place since it was examined cannot hold the program up.
std::optional<Hash> HashOf(const std::string& path, const struct stat& examined, bool whole,
                           const StopRequested& stop) {
  if (Stopped(stop)) return std::nullopt;
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  if (fd.get() < 0 || fstat(fd.get(), &opened) != 0 || !Unchanged(examined, opened)) return std::nullopt;
  static thread_local std::array<char, kBufferSize> buffer;
  XXH3_state_t* state = XXH3_createState();
  if (state == nullptr) return std::nullopt;
  XXH3_128bits_reset(state);
  const size_t size = static_cast<size_t>(examined.st_size);
  bool read = true;
  if (whole) {
    for (size_t offset = 0; read && offset < size; offset += kBufferSize) {
      const size_t length = std::min(kBufferSize, size - offset);
      read = !Stopped(stop) && ReadAt(fd.get(), buffer.data(), length, static_cast<off_t>(offset));
      if (read) XXH3_128bits_update(state, buffer.data(), length);
    }
  } else {
    const size_t edge = std::min(kEdgeBlock, size);
    read = ReadAt(fd.get(), buffer.data(), edge, 0) &&
           ReadAt(fd.get(), buffer.data() + edge, edge, static_cast<off_t>(size - edge));
    if (read) XXH3_128bits_update(state, buffer.data(), 2 * edge);
  }
  const XXH128_hash_t hash = XXH3_128bits_digest(state);
  XXH3_freeState(state);
  struct stat after {};
  if (!read || fstat(fd.get(), &after) != 0 || !Unchanged(examined, after)) return std::nullopt;
  return Hash{hash.high64, hash.low64};
}

// The hashes of the members, read by several threads at once when they
// are large enough to be worth one: while one waits for the disk, another
// hashes. Each thread reads through its own buffer.
std::vector<std::optional<Hash>> HashesOf(const std::vector<size_t>& members, const std::vector<std::string>& paths,
                                          const std::vector<Member>& examined, bool whole, const StopRequested& stop) {
  std::vector<std::optional<Hash>> hashes(members.size());
  std::atomic<size_t> next = 0;
  const auto hashOnward = [&] {
    for (size_t at = next++; at < members.size(); at = next++) {
      hashes[at] = HashOf(paths[members[at]], examined[members[at]].info, whole, stop);
    }
  };
  const bool worthThreads = whole && examined[members.front()].info.st_size >= kThreadedSize;
  std::vector<std::jthread> readers;
  for (size_t reader = 1; worthThreads && reader < std::min(members.size(), kReaders); ++reader) {
    readers.emplace_back(hashOnward);
  }
  hashOnward();
  return hashes;
}

// Splits the members of one candidate set by a hash of their content; a
// member that cannot be hashed falls out as unreadable.
std::map<Hash, std::vector<size_t>> SplitByHash(const std::vector<size_t>& members,
                                                const std::vector<std::string>& paths, std::vector<Member>& examined,
                                                bool whole, const StopRequested& stop) {
  const std::vector<std::optional<Hash>> hashes = HashesOf(members, paths, examined, whole, stop);
  std::map<Hash, std::vector<size_t>> parts;
  for (size_t at = 0; at < members.size(); ++at) {
    if (hashes[at]) {
      parts[*hashes[at]].push_back(members[at]);
    } else {
      examined[members[at]].readable = false;
    }
  }
  return parts;
}

}  // namespace

std::vector<std::optional<uint32_t>> ContentClasses(const std::vector<std::string>& paths, const StopRequested& stop) {
  std::vector<Member> examined;
  for (const std::string& path : paths) examined.push_back(Examine(path));
  // The members known equal, each set under its first member.
  std::vector<size_t> sameAs(paths.size());
  for (size_t member = 0; member < paths.size(); ++member) sameAs[member] = member;
  std::map<off_t, std::vector<size_t>> bySize;
  for (size_t member = 0; member < paths.size(); ++member) {
    if (examined[member].readable) bySize[examined[member].info.st_size].push_back(member);
  }
  for (const auto& [size, members] : bySize) {
    if (members.size() < 2) continue;
    if (size == 0) {
      for (const size_t member : members) sameAs[member] = members.front();
      continue;
    }
    const bool edgesAreAll = static_cast<size_t>(size) <= 2 * kEdgeBlock;
    for (const auto& [edges, alike] : SplitByHash(members, paths, examined, false, stop)) {
      if (alike.size() < 2) continue;
      const auto whole = edgesAreAll ? std::map<Hash, std::vector<size_t>>{{edges, alike}}
                                     : SplitByHash(alike, paths, examined, true, stop);
      for (const auto& [hash, same] : whole) {
        for (const size_t member : same) sameAs[member] = same.front();
      }
    }
  }
  std::vector<std::optional<uint32_t>> classes(paths.size());
  std::map<size_t, uint32_t> numbers;
  for (size_t member = 0; member < paths.size(); ++member) {
    if (!examined[member].readable) continue;
    const auto [at, added] = numbers.emplace(sameAs[member], static_cast<uint32_t>(numbers.size()));
    classes[member] = at->second;
  }
  return classes;
}

}  // namespace zwirnel
