#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "file_list.h"
#include "name_groups.h"
#include "string_arena.h"
#include "view_abilities.h"
#include "walk/bounded_queue.h"

namespace zwirnel {

// The report lines of the members of every group of more than one entry,
// "<number>: <path>", group after group, made on a thread of their own a
// few batches ahead of the thread that shows them. Making a line reads the
// entry's name and its directories' pieces, spread through memory; showing
// it is the view's work; so the two run side by side on two processors.
// Where the system gives no thread, the lines are made on the caller's
// thread, a batch at a time.
//
// Lines may be made whole or in their parts (MemberLineParts): then each
// directory's path is made once, and a line holds the member's number and
// name only.
class MemberLines {
 public:
  struct Line {
    std::string_view text;
    std::string_view path;  // the part of text after the number
  };
  enum class Made { kWhole, kInParts };

  // Begins making the lines. files and groups stay as they are until the
  // lines are destroyed.
  MemberLines(const FileList& files, const NameGroups& groups, Made made = Made::kWhole);
  MemberLines(const MemberLines&) = delete;
  MemberLines& operator=(const MemberLines&) = delete;
  // Stops making lines, whether or not all were taken.
  ~MemberLines();

  // The next line, of lines made whole or in parts; valid until the next
  // call. Raises what ended the making of lines (out of memory). There are
  // as many lines as there are members in groups of more than one.
  Line Next();
  MemberLineParts NextInParts();

 private:
  // Lines made whole, or their heads and names where made in parts.
  struct Batch {
    std::string text;
    std::vector<size_t> pathStarts;             // where each line's path, or name, begins in text
    std::vector<size_t> lineEnds;               // and where it ends
    std::vector<uint32_t> folders;              // made in parts: each line's directory
    std::vector<std::string_view> folderPaths;  // and its path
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
  bool Fill(Batch& batch, Cursor& cursor);
  // Adds the line of the number-th member of a group of members to batch.
  void AppendLine(size_t at, uint32_t number, Batch& batch);
  // The path of a directory, made the first time it is asked for.
  std::string_view FolderPath(uint32_t directory);

  const FileList& files_;
  const NameGroups& groups_;
  const Made form_;
  // Made in parts: the paths of the directories made so far, by number,
  // and none for each of the others.
  std::vector<std::string_view> folderPaths_;
  StringArena folderTexts_;
  std::string folderPath_;  // scratch for the one being made
  BoundedQueue<Batch> made_;
  BoundedQueue<Batch> spare_;
  Batch current_;
  size_t nextLine_ = 0;
  Cursor cursor_;  // without a thread of its own
  std::jthread maker_;
};

}  // namespace zwirnel
