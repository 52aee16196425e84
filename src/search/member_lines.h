#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "file_list.h"
#include "name_groups.h"
#include "walk/bounded_queue.h"

namespace zwirnel {

// The report lines of the members of every group of more than one entry,
// "<number>: <path>", group after group, made on a thread of their own a
// few batches ahead of the thread that shows them. Making a line reads the
// entry's name and its directories' pieces, spread through memory; showing
// it is the view's work; so the two run side by side on two processors.
// Where the system gives no thread, the lines are made on the caller's
// thread, a batch at a time.
class MemberLines {
 public:
  struct Line {
    std::string_view text;
    std::string_view path;  // the part of text after the number
  };

  // Begins making the lines. files and groups stay as they are until the
  // lines are destroyed.
  MemberLines(const FileList& files, const NameGroups& groups);
  MemberLines(const MemberLines&) = delete;
  MemberLines& operator=(const MemberLines&) = delete;
  // Stops making lines, whether or not all were taken.
  ~MemberLines();

  // The next line; valid until the next call. Raises what ended the making
  // of lines (out of memory). There are as many lines as there are members
  // in groups of more than one.
  Line Next();

 private:
  struct Batch {
    std::string text;
    std::vector<size_t> pathStarts;  // where each line's path begins in text
    std::vector<size_t> lineEnds;    // and where it ends
  };

  // The member whose line comes next.
  struct Cursor {
    size_t group = 0;
    uint32_t number = 0;
  };

  // Puts the next batch in current_; false when there is none.
  bool TakeNextBatch();
  void Make();
  // Fills batch, emptied first, with the lines from cursor on until it is
  // full or they end; false when there were none left.
  bool Fill(Batch& batch, Cursor& cursor) const;
  // Adds the line of the number-th member of a group of members to batch.
  void AppendLine(size_t at, uint32_t number, Batch& batch) const;

  const FileList& files_;
  const NameGroups& groups_;
  BoundedQueue<Batch> made_;
  BoundedQueue<Batch> spare_;
  Batch current_;
  size_t nextLine_ = 0;
  Cursor cursor_;  // without a thread of its own
  std::thread maker_;
};

}  // namespace zwirnel
