/*
 * Searches a log for the match nearest a point and counts its matches, both in slices measured in
 * bytes. MatchSearch keeps its line and pass between calls: SearchOn looks at a line and steps on,
 * and Settle then starts the second pass or ends the search. MatchCounter keeps totals at
 * intervals, from which OrdinalOf recounts a short stretch. Both refer to the caller's matcher,
 * which must outlive them, and need the same lines at each call.
 */
#include "log_matches.h"

#include <algorithm>
#include <cstdint>

namespace zwirnel {

MatchSearch::MatchSearch(const LineMatcher& matcher, int lineCount, LogPoint from, bool backwards)
    : matcher_(matcher),
      lineCount_(lineCount),
      from_(from),
      backwards_(backwards),
      line_(backwards ? std::min(from.line, lineCount - 1) : std::max(from.line, 0)) {
  // A start outside the log goes straight to the second pass, and an empty log is done before a
  // line is asked for.
  Settle();
}

bool MatchSearch::SearchOn(const LineSource& source, size_t bytes) {
  size_t looked = 0;
  while (!done_) {
    const std::string_view text = source.line(line_);
    scratch_.clear();
    matcher_.FindIn(text, scratch_);
    // The last match of the line is then met first.
    if (backwards_) std::reverse(scratch_.begin(), scratch_.end());
    const auto taken = std::find_if(scratch_.begin(), scratch_.end(),
                                    [&](const ColumnRange& r) { return line_ != from_.line || Takes(r.begin); });
    if (taken != scratch_.end()) {
      found_ = FoundMatch{{line_, *taken}, wrapped_};
      done_ = true;
      break;
    }
    line_ += backwards_ ? -1 : 1;
    Settle();
    looked += std::max<size_t>(text.size(), 1);
    if (looked >= bytes) break;
  }
  return done_;
}

// With from at column 5, a search onward takes columns from 5 on the first pass and 0 to 4 on the
// second; backwards it is the other way round.
bool MatchSearch::Takes(int column) const {
  const bool behind = column >= from_.column;
  return backwards_ == wrapped_ ? behind : !behind;
}

bool MatchSearch::InPass() const {
  if (backwards_) return line_ >= (wrapped_ ? std::max(from_.line, 0) : 0);
  return line_ < (wrapped_ ? std::min(from_.line + 1, lineCount_) : lineCount_);
}

void MatchSearch::Settle() {
  if (InPass()) return;
  if (!wrapped_) {
    wrapped_ = true;
    line_ = backwards_ ? lineCount_ - 1 : 0;
    if (InPass()) return;
  }
  done_ = true;
}

namespace {

std::optional<FoundMatch> SearchedThrough(const LineSource& lines, const LineMatcher& matcher, LogPoint from,
                                          bool backwards) {
  MatchSearch search(matcher, lines.count, from, backwards);
  search.SearchOn(lines, SIZE_MAX);
  return search.Found();
}

}  // namespace

std::optional<FoundMatch> NextMatch(const LineSource& lines, const LineMatcher& matcher, LogPoint from) {
  return SearchedThrough(lines, matcher, from, false);
}

std::optional<FoundMatch> PreviousMatch(const LineSource& lines, const LineMatcher& matcher, LogPoint before) {
  return SearchedThrough(lines, matcher, before, true);
}

MatchCounter::MatchCounter(const LineMatcher& matcher, int lineCount) : matcher_(matcher), lineCount_(lineCount) {}

uint64_t MatchCounter::CountIn(std::string_view line) const {
  scratch_.clear();
  matcher_.FindIn(line, scratch_);
  return scratch_.size();
}

bool MatchCounter::CountOn(const LineSource& source, size_t bytes) {
  for (size_t counted = 0; counted_ < lineCount_ && counted < bytes; ++counted_) {
    if (counted_ % kLinesPerTotal == 0) totalsBefore_.push_back(total_);
    const std::string_view text = source.line(counted_);
    total_ += CountIn(text);
    counted += std::max<size_t>(text.size(), 1);
  }
  return Done();
}

std::optional<uint64_t> MatchCounter::OrdinalOf(const LineSource& source, const LogMatch& match) const {
  // Lines already counted are also those that totalsBefore_ has an entry for.
  if (match.line < 0 || match.line >= counted_) return std::nullopt;
  const int first = match.line - match.line % kLinesPerTotal;
  uint64_t before = totalsBefore_[static_cast<size_t>(first / kLinesPerTotal)];
  for (int line = first; line < match.line; ++line) before += CountIn(source.line(line));
  scratch_.clear();
  matcher_.FindIn(source.line(match.line), scratch_);
  before += static_cast<uint64_t>(std::count_if(scratch_.begin(), scratch_.end(),
                                                [&](const ColumnRange& r) { return r.begin < match.columns.begin; }));
  return before + 1;
}

}  // namespace zwirnel
