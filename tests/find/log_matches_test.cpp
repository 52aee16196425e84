/*
 * Tests stepping from match to match through a log's lines, forwards and backwards, and counting
 * the matches in slices. Each test wraps a vector of strings as a line source and passes it in
 * together with a matcher. Stepping is checked for the match found and for whether the search had
 * to go round the end. Counting has to run until it reports completion before the places of all
 * matches are asked for.
 */
#include "find/log_matches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zwirnel {
namespace {

// The source refers to the vector and does not copy it, so the vector must outlive every use of
// the source.
LineSource SourceOf(const std::vector<std::string>& lines) {
  return {[&lines](int index) { return std::string_view(lines[static_cast<size_t>(index)]); },
          static_cast<int>(lines.size())};
}

// "a" occurs at (0, 5), (2, 0) and (2, 7).
const std::vector<std::string> kLines = {"eins a", "zwei", "a drei a", "vier"};

// One step: the point it starts from, the match expected and whether the search passes the log's
// end or start on the way.
struct StepSpec {
  LogPoint from;
  LogMatch match;
  bool wrapped;
};

TEST(NextMatch, FindsTheFirstMatchFromAPointOnAndGoesOnFromTheStart) {
  const StepSpec specs[] = {
      {{0, 0}, {0, {5, 6}}, false}, {{0, 5}, {0, {5, 6}}, false}, {{0, 6}, {2, {0, 1}}, false},
      {{2, 1}, {2, {7, 8}}, false}, {{2, 8}, {0, {5, 6}}, true},  {{4, 0}, {0, {5, 6}}, true},
  };
  const LineMatcher matcher("A");
  for (const StepSpec& spec : specs) {
    SCOPED_TRACE("from " + std::to_string(spec.from.line) + ":" + std::to_string(spec.from.column));
    const auto found = NextMatch(SourceOf(kLines), matcher, spec.from);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->match, spec.match);
    EXPECT_EQ(found->wrapped, spec.wrapped);
  }
}

// Here a match starting at the point does not count: {2, 7} gives the one at column 0. From {4,
// 0}, the log's end, the last match is reached without wrapping.
TEST(PreviousMatch, FindsTheLastMatchBeforeAPointAndGoesOnFromTheEnd) {
  const StepSpec specs[] = {
      {{2, 7}, {2, {0, 1}}, false}, {{2, 0}, {0, {5, 6}}, false}, {{0, 5}, {2, {7, 8}}, true},
      {{0, 0}, {2, {7, 8}}, true},  {{4, 0}, {2, {7, 8}}, false},
  };
  const LineMatcher matcher("a");
  for (const StepSpec& spec : specs) {
    SCOPED_TRACE("before " + std::to_string(spec.from.line) + ":" + std::to_string(spec.from.column));
    const auto found = PreviousMatch(SourceOf(kLines), matcher, spec.from);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->match, spec.match);
    EXPECT_EQ(found->wrapped, spec.wrapped);
  }
}

// The only match, stepped past, is found again round the end.
TEST(NextMatch, ALoneMatchIsFoundAgainRoundTheEnd) {
  const LineMatcher matcher("zwei");
  // Column 1 lies behind the match's start at 0, so only a full round reaches it again.
  const auto found = NextMatch(SourceOf(kLines), matcher, {1, 1});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->match, (LogMatch{1, {0, 4}}));
  EXPECT_TRUE(found->wrapped);
}

TEST(NextMatch, NothingWhereNothingMatches) {
  EXPECT_FALSE(NextMatch(SourceOf(kLines), LineMatcher("fünf"), {}).has_value());
  EXPECT_FALSE(PreviousMatch(SourceOf(kLines), LineMatcher("fünf"), {4, 0}).has_value());
  EXPECT_FALSE(NextMatch(SourceOf({}), LineMatcher("a"), {}).has_value());
}

TEST(MatchCounter, CountsSliceBySliceAndTellsEachMatchsPlace) {
  const LineMatcher matcher("a");
  MatchCounter counter(matcher, static_cast<int>(kLines.size()));
  EXPECT_FALSE(counter.CountOn(SourceOf(kLines), 1));
  EXPECT_EQ(counter.Total(), 1u);
  EXPECT_EQ(counter.OrdinalOf(SourceOf(kLines), {2, {0, 1}}), std::nullopt);
  while (!counter.CountOn(SourceOf(kLines), 1)) {
  }
  EXPECT_EQ(counter.Total(), 3u);
  EXPECT_EQ(counter.OrdinalOf(SourceOf(kLines), {0, {5, 6}}), 1u);
  EXPECT_EQ(counter.OrdinalOf(SourceOf(kLines), {2, {0, 1}}), 2u);
  EXPECT_EQ(counter.OrdinalOf(SourceOf(kLines), {2, {7, 8}}), 3u);
}

// Past the running totals' first stretch of lines, places still count
// every match before them.
TEST(MatchCounter, PlacesCountAcrossManyLines) {
  std::vector<std::string> lines(10000, "xx");
  const LineMatcher matcher("x");
  MatchCounter counter(matcher, static_cast<int>(lines.size()));
  while (!counter.CountOn(SourceOf(lines), 3000)) {
  }
  EXPECT_EQ(counter.Total(), 20000u);
  // Two matches a line: 5000 lines before give 10000, and this is the second on its own line.
  // Likewise 9999 * 2 + 1 = 19999 below.
  EXPECT_EQ(counter.OrdinalOf(SourceOf(lines), {5000, {1, 2}}), 10002u);
  EXPECT_EQ(counter.OrdinalOf(SourceOf(lines), {9999, {0, 1}}), 19999u);
}

}  // namespace
}  // namespace zwirnel
