#pragma once

#include <cstddef>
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

// Looks for the next match from a point (or the previous one before it) a
// slice at a time, so that a long log with no match never holds up the one
// who asked. On: the first match that starts at or behind from; after the
// last line the search goes on from the first. Backwards: the last match
// that starts before from; before the first line it goes on from the last.
class MatchSearch {
 public:
  MatchSearch(const LineMatcher& matcher, int lineCount, LogPoint from, bool backwards);

  // Looks on through lines until at least bytes of them are looked at (a
  // line at least, an empty one counting as one byte); true once the search
  // has ended, with a match or without.
  bool SearchOn(const LineSource& source, size_t bytes);
  bool Done() const { return done_; }
  // The match found, once done; none where the log holds none.
  const std::optional<FoundMatch>& Found() const { return found_; }

 private:
  // Whether a match that starts at column may be taken on the line the
  // search started in: on the first pass behind from (backwards: before
  // it), on the pass round the end the rest of that line.
  bool Takes(int column) const;
  // Whether line_ lies in the current pass: on, from from's line to the
  // last (round the end: from the first to from's line); backwards the
  // reverse.
  bool InPass() const;
  // Where line_ has left its pass: onto the pass round the end, or done.
  void Settle();

  const LineMatcher& matcher_;
  int lineCount_;
  LogPoint from_;
  bool backwards_;
  bool wrapped_ = false;  // on the pass round the end
  int line_;              // the line looked at next
  bool done_ = false;
  std::optional<FoundMatch> found_;
  std::vector<ColumnRange> scratch_;
};

// The first match that starts at or behind from, round the end: a search
// run to its end at once.
std::optional<FoundMatch> NextMatch(const LineSource& lines, const LineMatcher& matcher, LogPoint from);
// The last match that starts before before, round the start.
std::optional<FoundMatch> PreviousMatch(const LineSource& lines, const LineMatcher& matcher, LogPoint before);

// Counts the matches in a log a slice at a time, so that counting a long
// log never holds up the one who asked, and tells a match's place among
// them. It keeps a running total for each 4,096 lines, not the matches.
class MatchCounter {
 public:
  MatchCounter(const LineMatcher& matcher, int lineCount);

  // Counts on through lines until at least bytes of them are counted (a
  // line at least, an empty one counting as one byte); true once all are.
  bool CountOn(const LineSource& source, size_t bytes);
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
