/*
 * Checks the search for a query through a log's lines, forwards and backwards, in one go and in
 * slices, and the counting of its matches. A small log with three known matches serves most tests;
 * the others build lines whose lengths or number matter. The sliced search and the counter keep
 * their place between calls, so tests call them again until they return true and only then rely on
 * the final result.
 */
#include "find/log_matches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zwirnel {
namespace {

// The source refers to lines and copies nothing, so lines must outlive it. A temporary vector will
// do only within the one expression that uses it.
LineSource SourceOf(const std::vector<std::string>& lines) {
  return {[&lines](int index) { return std::string_view(lines[static_cast<size_t>(index)]); },
          static_cast<int>(lines.size())};
}

// "a" occurs at (0, 5), (2, 0) and (2, 7).
const std::vector<std::string> kLines = {"eins a", "zwei", "a drei a", "vier"};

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
  // The match starts at column 0, before the point at 1:1, so the search has to come back to its
  // start line and look at the part it left out.
  const LineMatcher matcher("zwei");
  const auto found = NextMatch(SourceOf(kLines), matcher, {1, 1});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->match, (LogMatch{1, {0, 4}}));
  EXPECT_TRUE(found->wrapped);
}

TEST(NextMatch, NothingWhereNothingMatches) {
  EXPECT_FALSE(NextMatch(SourceOf(kLines), LineMatcher("fünf"), {}).has_value());
  EXPECT_FALSE(PreviousMatch(SourceOf(kLines), LineMatcher("fünf"), {4, 0}).has_value());
  // With no lines at all, asking for one would read outside the vector, so the search must end
  // before it does.
  EXPECT_FALSE(NextMatch(SourceOf({}), LineMatcher("a"), {}).has_value());
}

// Searched a slice at a time, as the window does between events, a search
// ends at the match it finds at once, from every point and either way.
TEST(MatchSearch, ASearchInSlicesFindsWhatOneSearchFinds) {
  const LineMatcher matcher("a");
  for (const bool backwards : {false, true}) {
    // Lines -1 and 4 lie just outside the log and column 9 lies past the end of each line, so
    // points that name no character are tried as well.
    for (int line = -1; line <= 4; ++line) {
      for (int column = 0; column <= 9; ++column) {
        SCOPED_TRACE(std::to_string(backwards) + " " + std::to_string(line) + ":" + std::to_string(column));
        const LogPoint from{line, column};
        const auto whole =
            backwards ? PreviousMatch(SourceOf(kLines), matcher, from) : NextMatch(SourceOf(kLines), matcher, from);
        MatchSearch sliced(matcher, static_cast<int>(kLines.size()), from, backwards);
        int slices = 1;
        // No line here is empty, so a budget of one byte is used up by a single line. slices
        // starts at 1 and grows with each unfinished call, and so ends as the number of calls.
        for (; !sliced.SearchOn(SourceOf(kLines), 1); ++slices) {
        }
        ASSERT_TRUE(whole.has_value());
        ASSERT_TRUE(sliced.Found().has_value());
        EXPECT_EQ(sliced.Found()->match, whole->match);
        EXPECT_EQ(sliced.Found()->wrapped, whole->wrapped);
        EXPECT_LE(slices, 5) << "a line a slice, the start line twice at most";
      }
    }
  }
}

// A slice looks at lines until it has looked at the bytes it may, so that
// neither many short lines nor a few long ones make it long; a log without
// a match ends without one, each line looked at once, the first twice.
TEST(MatchSearch, ASliceLooksAtLinesUntilItsBytesAreUsed) {
  const std::vector<std::string> lines = {"0123456789", "", "0123456789", std::string(100, 'x'), "0123456789"};
  std::vector<int> looked;
  const LineSource source{[&](int index) {
                            looked.push_back(index);
                            return std::string_view(lines[static_cast<size_t>(index)]);
                          },
                          static_cast<int>(lines.size())};
  const LineMatcher matcher("a");
  MatchSearch search(matcher, source.count, {1, 0}, false);
  EXPECT_FALSE(search.SearchOn(source, 12));
  EXPECT_EQ(looked, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(search.SearchOn(source, 1));
  EXPECT_EQ(looked.back(), 4);
  EXPECT_TRUE(search.SearchOn(source, 1000));
  EXPECT_EQ(looked, (std::vector<int>{1, 2, 3, 4, 0, 1}));
  EXPECT_FALSE(search.Found().has_value());
  EXPECT_TRUE(search.Done());

  looked.clear();
  MatchCounter counter(matcher, source.count);
  EXPECT_FALSE(counter.CountOn(source, 11));
  // The two lines have only 10 bytes together, yet a slice of 11 ends after them: an empty line
  // has to use up something too, or a long run of them would make one slice endless.
  EXPECT_EQ(looked, (std::vector<int>{0, 1}));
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
  // The log has 20000 bytes, so counting it takes several slices of 3000.
  while (!counter.CountOn(SourceOf(lines), 3000)) {
  }
  EXPECT_EQ(counter.Total(), 20000u);
  EXPECT_EQ(counter.OrdinalOf(SourceOf(lines), {5000, {1, 2}}), 10002u);
  EXPECT_EQ(counter.OrdinalOf(SourceOf(lines), {9999, {0, 1}}), 19999u);
}

}  // namespace
}  // namespace zwirnel
