#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zwirnel {

// Standard output could not be written; error is the errno value.
class OutputError : public std::runtime_error {
 public:
  explicit OutputError(int error);
  int Error() const { return error_; }

 private:
  int error_;
};

// Ctrl+C was pressed: the run ends early.
struct Interrupted {};

// Bounds how long writes wait for a reader of the output that takes
// nothing (of a pipe, a terminal): the sink tells it when a run of writes
// begins and ends and when the reader took bytes, and asks it whether to
// wait on. Writes into a regular file or a block device wait for no reader
// and never ask.
class ReaderPatience {
 public:
  virtual ~ReaderPatience() = default;
  virtual void WritesBegin() = 0;
  virtual void ReaderTook() = 0;
  virtual void WritesEnd() = 0;
  // True when the writes are to wait no longer.
  virtual bool RanOut() const = 0;
};

// Collects output in records (a line, a group) and writes whole records to
// a descriptor, many at a time, so that output cut short by an interruption
// still ends with a complete record. Into a pipe, whose reader may stop
// reading and leave a write half done, no write ends inside a record: each
// is either small enough for the pipe to take whole or nothing
// (PIPE_BUF), or no more than the pipe has room for; only a record longer
// than the empty pipe has room for (its size less two pages) can be cut.
class OutputSink {
 public:
  // A write that a signal interrupts is taken up again, unless patience
  // (when given) ran out by then: then the sink raises Interrupted, so that
  // a reader that has stopped reading cannot hold the program.
  explicit OutputSink(int fd, ReaderPatience* patience = nullptr) : fd_(fd), patience_(patience) {}

  // Adds bytes to the record under way.
  void Append(std::string_view bytes) { buffer_.append(bytes); }
  void Append(char byte) { buffer_ += byte; }
  // The output so far, to append to the record under way in place.
  std::string& Pending() { return buffer_; }

  // The record under way is complete. Raises OutputError when the records
  // that this writes out cannot be written (or Interrupted, see above).
  void EndRecord();

  // Writes every complete record now; raises OutputError when it cannot.
  void WriteCompleteRecords();

  // Called just before records are written, with the descriptor's output
  // about to move on (a status line on the same terminal makes room).
  void SetBeforeWrite(std::function<void()> beforeWrite) { beforeWrite_ = std::move(beforeWrite); }

 private:
  static constexpr size_t kWriteSize = size_t{1} << 16;

  bool WriteIntoPipe(std::string_view records, ReaderPatience* patience);
  bool WriteWhole(std::string_view records, ReaderPatience* patience);
  size_t PipeRoom();
  size_t RoomOfTheEmptyPipe() const;

  int fd_;
  ReaderPatience* patience_;
  std::string buffer_;
  size_t complete_ = 0;             // bytes of buffer_ that hold complete records
  std::vector<size_t> recordEnds_;  // where in buffer_ each complete record ends
  std::function<void()> beforeWrite_;
  // The pipe fd writes into: its size in bytes, 0 when fd is no pipe, -1
  // until the first write asks; whether fd has a reader to wait for; and how
  // many writes since the pipe was last seen empty, each of which may hold a
  // page of the pipe that is not full.
  long pipeBytes_ = -1;
  bool hasAReader_ = false;
  size_t writesSinceEmpty_ = 0;
};

// Makes a pipe that fd writes into hold 1 MiB, unless it holds more: its
// reader and writer then wake each other a sixteenth as often as with the
// kernel's 64 KiB while a report is written in one go. Anything else fd
// names, or a pipe the system will not grow, stays as it is.
void GrowPipe(int fd);

}  // namespace zwirnel
