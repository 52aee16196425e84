#include "output_sink.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <system_error>

namespace zwirnel {

OutputError::OutputError(int error) : std::runtime_error(std::system_category().message(error)), error_(error) {}

void OutputSink::EndRecord() {
  complete_ = buffer_.size();
  recordEnds_.push_back(complete_);
  if (complete_ >= kWriteSize) WriteCompleteRecords();
}

namespace {

// A regular file or a block device takes every write without waiting for a
// reader.
bool HasAReader(int fd) {
  struct stat target {};
  return fstat(fd, &target) != 0 || !(S_ISREG(target.st_mode) || S_ISBLK(target.st_mode));
}

}  // namespace

void OutputSink::WriteCompleteRecords() {
  if (complete_ == 0) return;
  if (beforeWrite_) beforeWrite_();
  if (pipeBytes_ < 0) {
    pipeBytes_ = std::max(fcntl(fd_, F_GETPIPE_SZ), 0);
    hasAReader_ = HasAReader(fd_);
  }
  ReaderPatience* const patience = hasAReader_ ? patience_ : nullptr;
  const std::string_view records = std::string_view(buffer_).substr(0, complete_);
  if (patience != nullptr) patience->WritesBegin();
  const bool written = pipeBytes_ > 0 ? WriteIntoPipe(records, patience) : WriteWhole(records, patience);
  const int error = errno;
  if (patience != nullptr) patience->WritesEnd();
  buffer_.erase(0, complete_);
  complete_ = 0;
  recordEnds_.clear();
  if (written) return;
  if (error == EINTR) throw Interrupted();
  throw OutputError(error);
}

// Writes all of records, taking a write up again after a signal, unless
// patience ran out; false, with errno EINTR then, when not.
bool OutputSink::WriteWhole(std::string_view records, ReaderPatience* patience) {
  while (!records.empty()) {
    if (patience != nullptr && patience->RanOut()) {
      errno = EINTR;
      return false;
    }
    const ssize_t written = write(fd_, records.data(), records.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;  // no progress and no reason given
    if (written <= 0) return false;
    records.remove_prefix(static_cast<size_t>(written));
    if (patience != nullptr) patience->ReaderTook();
  }
  return true;
}

// Bytes the pipe takes now without waiting: its free pages, less one for
// each write whose last page may not be full, one for the page its reader is
// in, and one to spare. The kernel puts each write's bytes after the last
// page's only where they all fit there, else into fresh pages.
size_t OutputSink::PipeRoom() {
  int queued = 0;
  if (ioctl(fd_, FIONREAD, &queued) != 0) return 0;
  if (queued == 0) writesSinceEmpty_ = 0;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t taken = ((static_cast<size_t>(queued) + page - 1) / page + writesSinceEmpty_) * page;
  const size_t room = RoomOfTheEmptyPipe();
  return taken < room ? room - taken : 0;
}

size_t OutputSink::RoomOfTheEmptyPipe() const {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t pages = static_cast<size_t>(pipeBytes_) / page;
  return pages > 2 ? (pages - 2) * page : 0;
}

// Writes the records, the start of buffer_, as far as each write can go
// without ending inside one: the records that fit into the room the pipe
// has, or into PIPE_BUF bytes, which a pipe takes whole or not at all. A
// record larger than both waits a moment at a time for room, unless it is
// larger than even the empty pipe has room for (its size less two pages):
// only that one can be cut. Room that grows, and every write, tell patience
// that the reader took bytes; false, with errno EINTR, once it ran out.
bool OutputSink::WriteIntoPipe(std::string_view records, ReaderPatience* patience) {
  constexpr timespec kMoment{0, 1000000};
  auto nextEnd = recordEnds_.begin();
  size_t lastRoom = 0;
  for (size_t done = 0; done < records.size();) {
    if (patience != nullptr && patience->RanOut()) {
      errno = EINTR;
      return false;
    }
    while (*nextEnd <= done) ++nextEnd;
    const size_t room = PipeRoom();
    if (room > lastRoom && patience != nullptr) patience->ReaderTook();
    lastRoom = room;
    const size_t limit = done + std::max(room, size_t{PIPE_BUF});
    auto end = nextEnd;
    while (std::next(end) != recordEnds_.end() && *std::next(end) <= limit) ++end;
    const size_t stop = *end;
    if (stop > limit && stop - done <= RoomOfTheEmptyPipe()) {
      nanosleep(&kMoment, nullptr);
      continue;
    }
    const ssize_t written = write(fd_, records.data() + done, stop - done);
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
    ++writesSinceEmpty_;
    if (patience != nullptr) patience->ReaderTook();
  }
  return true;
}

void GrowPipe(int fd) {
  // Why this value: docs/decisions.md, "The report's pipe: 1 MiB".
  constexpr int kPipeBytes = 1 << 20;         // the most an ordinary user may ask for unless the system says otherwise
  const int bytes = fcntl(fd, F_GETPIPE_SZ);  // fails on anything but a pipe
  if (bytes >= 0 && bytes < kPipeBytes) fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
}

}  // namespace zwirnel
