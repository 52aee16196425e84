#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/widgets/memo/memo.h"
#include "search/view_abilities.h"

namespace zwirnel {

// The reports of same-named files in the log, as the log's lines are added
// through it: each group's first member line and its size, and the exact
// path of every member line that does not show its path as it is (a name
// that is not UTF-8 or holds a control character).
//
// It also keeps where the report of the last whole search lies. A later
// search of the very same files repeats that report: its groups' lines are
// copied, sharing the log's blocks, rather than made and shown again. Each
// report begins a block of the log, so that a copy of it begins one too
// and can share every block it copies whole.
class LogReports {
 public:
  struct Group {
    int firstLine;
    int size;
  };

  explicit LogReports(TMemo& log) : log_(log) {}

  // Adds a line to the log.
  void Add(std::string_view line);

  // A report begins. With sameAsLastWhole (the files are those of the last
  // whole search), it is to repeat that report; true when it will, the
  // lines it copies being as they were added.
  bool Begin(bool sameAsLastWhole);
  // Whether the report begun repeats the last whole one.
  bool Repeats() const { return repeating_.has_value(); }
  // Adds a member line made whole, with its member.
  void AddMember(const MemberLine& member);
  // Adds a member line in its parts, the folder kept once in the log for
  // all of the folder's lines; with its number and the group's size.
  void AddMember(uint32_t number, uint32_t groupSize, const MemberLineParts& line);
  // The next group of the report repeated.
  void RepeatGroup() { ++repeated_; }
  // The report ends; the groups repeated until then are copied. The report
  // of a whole search is the one a later search repeats.
  void End(bool wholeSearch);

  // The group whose member line is line.
  std::optional<Group> GroupOfLine(int line) const;
  // The number in the last report of the group whose first line is
  // firstLine; none for a group of an earlier report.
  std::optional<size_t> GroupInLastReport(int firstLine) const;
  // The line of a member of the last report: its group's number in that
  // report and its own; none when there is no such member.
  std::optional<int> LineInLastReport(size_t group, uint32_t member) const;
  // The exact path of a member line that does not show it as it is.
  const std::string* ExactPath(int line) const;

 private:
  // Where a report lies: its first group, how many follow, and how often
  // the log's lines had been edited when it ended.
  struct Report {
    size_t firstGroup = 0;
    size_t groups = 0;
    uint64_t edits = 0;
  };

  // Copies the first count groups of the report repeated, with their two
  // header lines each.
  void CopyGroups(size_t count);

  TMemo& log_;
  // Every group of every report in the log, in the order of their lines.
  std::vector<Group> groups_;
  std::map<int, std::string> exactPaths_;
  size_t firstGroup_ = 0;  // of the report being added
  std::optional<Report> lastWhole_;
  std::optional<Report> repeating_;
  size_t repeated_ = 0;
};

}  // namespace zwirnel
