/*
 * Checks which groups a filter lets through, how groups and a group's members are sorted, and what
 * the totals add up to. Each test builds a small report by hand: Add appends one group per call,
 * Learn then closes the report and hands over sizes and content classes, and only after that are
 * the results queried. Expected lists hold group numbers, counted from 0 in the order of the Add
 * calls.
 */
#include "search/result_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zwirnel {
namespace {

// Groups as a report hands them over: each member's folder number, folder
// and name.
struct Member {
  uint32_t folder;
  const char* folderPath;
  const char* name;
  int64_t size;     // kGone for a member gone since (moved to the trash)
  int32_t content;  // ResultDetails::kNotCompared where not compared
};

// Negative, so it cannot be mistaken for the size of an empty file.
constexpr int64_t kGone = -1;

class ResultOrderTest : public ::testing::Test {
 protected:
  void Add(const std::vector<Member>& group) {
    for (uint32_t number = 0; number < group.size(); ++number) {
      // The number starts again at 0 in each group, while members_ runs on across groups; its
      // index is the number under which Learn files the facts.
      groups_.Add(number, {"", group[number].folder, group[number].folderPath, group[number].name});
      members_.push_back(group[number]);
    }
  }
  // Call once, after the last Add: details_ is sized by the final member count, and is null
  // before.
  void Learn() {
    groups_.EndAdding();
    details_ = std::make_unique<ResultDetails>(groups_.MemberCount());
    for (size_t member = 0; member < members_.size(); ++member) {
      details_->SetFacts(
          member, members_[member].size == kGone ? std::nullopt : std::optional(FileFacts{members_[member].size, {}}));
      // A member not compared gets no SetContent call at all, while one that could not be read
      // gets an empty content, so the two states stay distinct.
      if (members_[member].content != ResultDetails::kNotCompared) {
        details_->SetContent(
            member, members_[member].content >= 0 ? std::optional<uint32_t>(members_[member].content) : std::nullopt);
      }
    }
  }

  ResultGroups groups_;
  std::vector<Member> members_;
  std::unique_ptr<ResultDetails> details_;
};

constexpr int32_t kNo = ResultDetails::kNotCompared;
constexpr int32_t kUnreadable = ResultDetails::kUnreadable;

TEST_F(ResultOrderTest, FiltersKeepTheGroupsTheyName) {
  Add({{0, "/a/b/", "Foto.jpg", 10, 0}, {1, "/a/bc/", "foto.JPG", 10, 0}});                   // 0: same content
  Add({{1, "/a/bc/", "brief.txt", 5, 0}, {2, "/z/", "Brief.txt", 7000, 1}});                  // 1: different
  // The first name has the umlaut as one character, the second as a letter plus combining mark;
  // the filter must find the group by either form.
  Add({{0, "/a/b/", "\xC3\x84rger", 1, kNo}, {2, "/z/", "a\xCC\x88rger", 1, kNo}});           // 2: not compared
  Add({{0, "/a/b/", "x", 1, 0}, {2, "/z/", "X", 1, kUnreadable}, {1, "/a/bc/", "x", 1, 1}});  // 3: one unreadable
  // With the second member gone, classes 0 and 1 remain once each, so this counts as different; in
  // the next group two members of class 0 remain, so it counts as same.
  Add({{3, "/q/", "y", 1, 0}, {4, "/r/", "Y", kGone, 0}, {5, "/s/", "y", 1, 1}});             // 4: one copy left of 0
  Add({{3, "/q/", "w", 1, 0}, {4, "/r/", "W", kGone, 0}, {5, "/s/", "w", 1, 0}});             // 5: two copies left of 0
  Learn();
  const auto filter = [](const char* name, const char* folder, int64_t least, ResultFilter::Content content) {
    ResultFilter made;
    made.SetName(name);
    made.SetFolder(folder);
    made.leastSize = least;
    made.content = content;
    return made;
  };
  using Content = ResultFilter::Content;
  const struct {
    const char* what;
    ResultFilter filter;
    std::vector<uint32_t> shown;
  } cases[] = {
      {"nothing held back", filter("", "", 0, Content::kAny), {0, 1, 2, 3, 4, 5}},
      {"a name in other letter case", filter("FOTO", "", 0, Content::kAny), {0}},
      {"an umlaut typed decomposed finds it composed", filter("A\xCC\x88R", "", 0, Content::kAny), {2}},
      {"a folder, not a name that begins the same", filter("", "/a/b", 0, Content::kAny), {0, 2, 3}},
      {"a folder given with its slash", filter("", "/a/bc/", 0, Content::kAny), {0, 1, 3}},
      {"a least size", filter("", "", 6000, Content::kAny), {1}},
      {"same content: two members of one class still there", filter("", "", 0, Content::kSame), {0, 5}},
      {"different content: compared, none still there shared", filter("", "", 0, Content::kDifferent), {1, 3, 4}},
  };
  for (const auto& spec : cases) {
    SCOPED_TRACE(spec.what);
    EXPECT_EQ(ShownGroups(groups_, *details_, spec.filter, {}), spec.shown);
  }
}

TEST_F(ResultOrderTest, SortsKeepTheReportsOrderAmongEqualsEitherWay) {
  // Each group's sizes add up to 40 (10+30, 20+19+1, 5+35), which makes the sort by size a tie
  // throughout. Without member 0 they come to 30, 20 and 35, hence 2, 0, 1 for copies.
  Add({{0, "/b/", "eins", 10, kNo}, {1, "/a/", "eins", 30, kNo}});
  Add({{0, "/b/", "zwei", 20, kNo}, {1, "/a/", "zwei", 19, kNo}, {2, "/c/", "zwei", 1, kNo}});
  Add({{0, "/b/", "drei", 5, kNo}, {1, "/a/", "drei", 35, kNo}});
  Learn();
  // Descending is not ascending read backwards: by count, groups 0 and 2 tie at two members and
  // stay in that order both ways.
  const struct {
    const char* what;
    ResultOrder order;
    std::vector<uint32_t> shown;
  } cases[] = {
      {"found", {ResultSort::kFound, false}, {0, 1, 2}},
      {"found, backwards", {ResultSort::kFound, true}, {2, 1, 0}},
      {"name", {ResultSort::kName, false}, {2, 0, 1}},
      {"count, largest first", {ResultSort::kCount, true}, {1, 0, 2}},
      {"count, smallest first, equals as found", {ResultSort::kCount, false}, {0, 2, 1}},
      {"size, all equal: as found", {ResultSort::kSize, true}, {0, 1, 2}},
      {"copies beyond the first", {ResultSort::kCopies, true}, {2, 0, 1}},
  };
  for (const auto& spec : cases) {
    SCOPED_TRACE(spec.what);
    EXPECT_EQ(ShownGroups(groups_, *details_, {}, spec.order), spec.shown);
  }
  // Members are numbered within their group here: sizes 20, 19, 1 ascending give 2, 1, 0.
  EXPECT_EQ(ShownMembers(groups_, *details_, 1, {ResultSort::kSize, false}), (std::vector<uint32_t>{2, 1, 0}));
  EXPECT_EQ(ShownMembers(groups_, *details_, 1, {ResultSort::kFolder, false}), (std::vector<uint32_t>{1, 0, 2}));
  EXPECT_EQ(ShownMembers(groups_, *details_, 1, {ResultSort::kCount, true}), (std::vector<uint32_t>{0, 1, 2}))
      << "a group's order keeps its members as reported";
  const ResultTotals totals = TotalsOf(groups_, *details_, {0, 1, 2});
  EXPECT_EQ(totals.members, 7u);
  EXPECT_EQ(totals.copyBytes, 30 + 20 + 35);
}

}  // namespace
}  // namespace zwirnel
