#include "search/result_selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zwirnel {
namespace {

// A member as the window knows it: its folder, its size and time of
// change, or nothing where it is gone.
struct Member {
  uint32_t folder;
  const char* folderPath;
  std::optional<FileFacts> facts;
};

FileFacts Facts(int64_t size, time_t changed) { return {size, {changed, 0}}; }

// Four groups: 0 with every member there, 1 whose number 0 is gone, 2
// whose members are equal in size and time, 3 with one member left out by
// the filter.
class ResultSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Add({{0, "/t/a/", Facts(10, 300)}, {1, "/t/b/", Facts(30, 100)}, {2, "/t/a/sub/", Facts(20, 200)}});
    Add({{0, "/t/a/", std::nullopt}, {1, "/t/b/", Facts(5, 100)}, {3, "/t/ab/", Facts(7, 200)}});
    Add({{0, "/t/a/", Facts(1, 50)}, {1, "/t/b/", Facts(1, 50)}});
    Add({{0, "/t/a/", Facts(1, 50)}, {1, "/t/b/", Facts(1, 50)}});
    groups_.EndAdding();
    details_ = std::make_unique<ResultDetails>(groups_.MemberCount());
    for (size_t member = 0; member < facts_.size(); ++member) details_->SetFacts(member, facts_[member]);
  }

  void Add(const std::vector<Member>& group) {
    for (uint32_t number = 0; number < group.size(); ++number) {
      groups_.Add(number, {"", group[number].folder, group[number].folderPath, "name"});
      facts_.push_back(group[number].facts);
    }
  }

  ResultGroups groups_;
  std::vector<std::optional<FileFacts>> facts_;
  std::unique_ptr<ResultDetails> details_;
};

// Members by their place in the report: group 0 is 0..2, 1 is 3..5, 2 is
// 6..7, 3 (not shown) is 8..9.
TEST_F(ResultSelectionTest, EachRuleChoosesTheMembersItNames) {
  const std::vector<uint32_t> shown{0, 1, 2};
  struct Case {
    const char* what;
    SelectionRule rule;
    std::vector<size_t> chosen;
  };
  const std::vector<Case> cases{
      {"all but the first there; a gone member is never chosen", SelectionRule::kAllButFirst, {1, 2, 5, 7}},
      {"all but the newest; equals keep the lowest number", SelectionRule::kAllButNewest, {1, 2, 4, 7}},
      {"all but the oldest", SelectionRule::kAllButOldest, {0, 2, 5, 7}},
      {"all but the largest", SelectionRule::kAllButLargest, {0, 2, 4, 7}},
      {"invert of none: every member there", SelectionRule::kInvert, {0, 1, 2, 4, 5, 6, 7}},
      {"none", SelectionRule::kNone, {}},
  };
  for (const Case& one : cases) {
    ResultSelection selection(groups_.MemberCount());
    selection.Apply(one.rule, groups_, *details_, shown);
    EXPECT_EQ(selection.Members(), one.chosen) << one.what;
  }
}

// A rule replaces the choice in the groups shown and leaves the others'
// alone; invert turns each member there, and only those.
TEST_F(ResultSelectionTest, RulesActOnTheShownGroupsOnly) {
  ResultSelection selection(groups_.MemberCount());
  selection.Set(*details_, 8, true);
  selection.Set(*details_, 3, true);
  EXPECT_EQ(selection.Members(), (std::vector<size_t>{8})) << "a gone member cannot be chosen";
  selection.Set(*details_, 0, true);
  selection.Apply(SelectionRule::kInvert, groups_, *details_, {0, 1});
  EXPECT_EQ(selection.Members(), (std::vector<size_t>{1, 2, 4, 5, 8}));
  EXPECT_EQ(selection.Bytes(*details_), 30 + 20 + 5 + 7 + 1);
  selection.Apply(SelectionRule::kNone, groups_, *details_, {0, 1, 2});
  EXPECT_EQ(selection.Members(), (std::vector<size_t>{8}));
}

TEST_F(ResultSelectionTest, BelowAFolderChoosesItsMembersAndThoseOfItsFolders) {
  struct Case {
    std::string folder;
    std::vector<size_t> chosen;
  };
  const std::vector<Case> cases{
      {"/t/a", {0, 2, 6}},  // not /t/ab/, not the gone member 3
      {"/t/a/", {0, 2, 6}}, {"/t/a/sub", {2}}, {"/t", {0, 1, 2, 4, 5, 6, 7}}, {"/t/c", {}},
  };
  for (const Case& one : cases) {
    ResultSelection selection(groups_.MemberCount());
    selection.Set(*details_, 1, true);
    selection.ChooseBelow(one.folder, groups_, *details_, {0, 1, 2});
    EXPECT_EQ(selection.Members(), one.chosen) << one.folder;
  }
}

}  // namespace
}  // namespace zwirnel
