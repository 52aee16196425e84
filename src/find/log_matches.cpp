/*
 * Searches a log line by line from a point, once round in either direction, and counts its matches
 * in slices. Both searches split the starting line at the point's column: one side is tried first,
 * the other only after the wrap, so no match is tried twice. The counter must have passed a
 * match's line before it can tell the match's ordinal, and it needs the same lines on every call.
 */
#include "log_matches.h"

#include <algorithm>

namespace zwirnel {

namespace {

// The first (or last) match in a line that accept takes.
template <typename Accept>
std::optional<LogMatch> MatchIn(const LineSource& lines, const LineMatcher& matcher, int line, bool last,
                                Accept accept) {
  std::vector<ColumnRange> found;
  matcher.FindIn(lines.line(line), found);
  if (last) std::reverse(found.begin(), found.end());
  const auto taken = std::find_if(found.begin(), found.end(), accept);
  if (taken == found.end()) return std::nullopt;
  return LogMatch{line, *taken};
}

}  // namespace

std::optional<FoundMatch> NextMatch(const LineSource& lines, const LineMatcher& matcher, LogPoint from) {
  for (int line = std::max(from.line, 0); line < lines.count; ++line) {
    const auto match = MatchIn(lines, matcher, line, false,
                               [&](const ColumnRange& r) { return line != from.line || r.begin >= from.column; });
    if (match) return FoundMatch{*match, false};
  }
  for (int line = 0; line <= std::min(from.line, lines.count - 1); ++line) {
    const auto match = MatchIn(lines, matcher, line, false,
                               [&](const ColumnRange& r) { return line != from.line || r.begin < from.column; });
    if (match) return FoundMatch{*match, true};
  }
  return std::nullopt;
}

std::optional<FoundMatch> PreviousMatch(const LineSource& lines, const LineMatcher& matcher, LogPoint before) {
  for (int line = std::min(before.line, lines.count - 1); line >= 0; --line) {
    const auto match = MatchIn(lines, matcher, line, true,
                               [&](const ColumnRange& r) { return line != before.line || r.begin < before.column; });
    if (match) return FoundMatch{*match, false};
  }
  // Ends on the starting line itself, for the matches at or behind the column that the first loop
  // refused.
  for (int line = lines.count - 1; line >= std::max(before.line, 0); --line) {
    const auto match = MatchIn(lines, matcher, line, true,
                               [&](const ColumnRange& r) { return line != before.line || r.begin >= before.column; });
    if (match) return FoundMatch{*match, true};
  }
  return std::nullopt;
}

// Keeps a reference to the matcher, which must outlive the counter.
MatchCounter::MatchCounter(const LineMatcher& matcher, int lineCount) : matcher_(matcher), lineCount_(lineCount) {}

uint64_t MatchCounter::CountIn(std::string_view line) const {
  scratch_.clear();
  matcher_.FindIn(line, scratch_);
  return scratch_.size();
}

bool MatchCounter::CountOn(const LineSource& source, int lines) {
  const int end = std::min(lineCount_, counted_ + lines);
  for (; counted_ < end; ++counted_) {
    if (counted_ % kLinesPerTotal == 0) totalsBefore_.push_back(total_);
    total_ += CountIn(source.line(counted_));
  }
  return Done();
}

std::optional<uint64_t> MatchCounter::OrdinalOf(const LineSource& source, const LogMatch& match) const {
  if (match.line < 0 || match.line >= counted_) return std::nullopt;
  const int first = match.line - match.line % kLinesPerTotal;
  uint64_t before = totalsBefore_[static_cast<size_t>(first / kLinesPerTotal)];
  for (int line = first; line < match.line; ++line) before += CountIn(source.line(line));
  // FindIn appends, so what CountIn left here must go first.
  scratch_.clear();
  matcher_.FindIn(source.line(match.line), scratch_);
  before += static_cast<uint64_t>(std::count_if(scratch_.begin(), scratch_.end(),
                                                [&](const ColumnRange& r) { return r.begin < match.columns.begin; }));
  return before + 1;
}

}  // namespace zwirnel
