#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "line_matcher.h"

namespace zwirnel {

// A place in the log: a line and a UTF-16 column of it.
struct LogPoint {
  int line = 0;
  int column = 0;
  auto operator<=>(const LogPoint&) const = default;
};

// A match in the log: its line and its columns there.
struct LogMatch {
  int line = 0;
  ColumnRange columns;
  auto operator<=>(const LogMatch&) const = default;
};

// The lines to find in: the shown text of a line by its index (valid until
// the next call) and how many there are.
struct LineSource {
  std::function<std::string_view(int)> line;
  int count = 0;
};

// A match found, and whether the search went on round the log's end (or,
// backwards, its start) to get there.
struct FoundMatch {
  LogMatch match;
  bool wrapped = false;
};

// The first match that starts at or behind from; after the last line the
// search goes on from the first.
std::optional<FoundMatch> NextMatch(const LineSource& lines, const LineMatcher& matcher, LogPoint from);
// The last match that starts before before; before the first line the
// search goes on from the last.
std::optional<FoundMatch> PreviousMatch(const LineSource& lines, const LineMatcher& matcher, LogPoint before);

// Counts the matches in a log a slice at a time, so that counting a long
// log never holds up the one who asked, and tells a match's place among
// them. It keeps a running total for each 4,096 lines, not the matches.
class MatchCounter {
 public:
  MatchCounter(const LineMatcher& matcher, int lineCount);

  // Counts on through at most lines more lines; true once all are counted.
  bool CountOn(const LineSource& source, int lines);
  bool Done() const { return counted_ == lineCount_; }
  // The matches counted so far.
  uint64_t Total() const { return total_; }
  // Where a match stands among all (1 for the first), once the lines up to
  // its own are counted.
  std::optional<uint64_t> OrdinalOf(const LineSource& source, const LogMatch& match) const;

 private:
  static constexpr int kLinesPerTotal = 4096;

  uint64_t CountIn(std::string_view line) const;

  const LineMatcher& matcher_;
  int lineCount_;
  int counted_ = 0;
  uint64_t total_ = 0;
  std::vector<uint64_t> totalsBefore_;  // matches before each 4,096 lines
  mutable std::vector<ColumnRange> scratch_;
};

}  // namespace zwirnel
