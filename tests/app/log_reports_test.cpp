#include "app/log_reports.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zwirnel {
namespace {

using Lines = std::vector<std::string>;

// A report as a search adds it: two groups, one member with a name that is
// not UTF-8, and enough long lines that the groups fill several blocks. Its
// member lines come whole or, with the parameter, in their parts.
class Reports : public ::testing::TestWithParam<bool> {
 protected:
  void AddReport(const std::string& folder) {
    reports_.Add("Dateidoppel werden gesucht.");
    const bool repeats = reports_.Begin(false);
    EXPECT_FALSE(repeats);
    AddGroup({"/" + folder + "/a/bild.jpg", "/" + folder + "/b\xE4/Bild.jpg"});
    Lines many;
    for (int member = 0; member < 1500; ++member) {
      many.push_back("/" + folder + "/" + std::string(60, 'x') + std::to_string(member) + "/brief.txt");
    }
    AddGroup(many);
    reports_.End(true);
    reports_.Add("Fertig.");
  }

  void AddGroup(const Lines& paths) {
    reports_.Add(" ");
    reports_.Add("<--------- Gleichnamige Dateien gefunden.");
    for (size_t number = 0; number < paths.size(); ++number) {
      const std::string head = std::to_string(number) + ": ";
      const auto groupSize = static_cast<uint32_t>(paths.size());
      if (GetParam()) {
        const size_t name = paths[number].rfind('/') + 1;
        const std::string folder = paths[number].substr(0, name);
        const auto key = folderKeys_.emplace(folder, static_cast<uint32_t>(folderKeys_.size())).first->second;
        reports_.AddMember(static_cast<uint32_t>(number), groupSize,
                           {head, key, folder, std::string_view(paths[number]).substr(name)});
        continue;
      }
      const std::string line = head + paths[number];
      reports_.AddMember(
          {.number = static_cast<uint32_t>(number), .groupSize = groupSize, .path = paths[number], .text = line});
    }
  }

  Lines LinesFrom(int first, int end) const {
    Lines lines;
    for (int line = first; line < end; ++line) lines.push_back(memo_.Line(line));
    return lines;
  }

  TMemo memo_{nullptr};
  LogReports reports_{memo_};
  std::map<std::string, uint32_t> folderKeys_;
};

// A report repeated shows the lines of the report before, its groups and
// exact paths one report further down.
TEST_P(Reports, ARepeatedReportShowsTheLinesGroupsAndPathsOfTheOneBefore) {
  AddReport("alt");
  const int firstEnd = memo_.Count() - 1;  // before "Fertig."
  const int reportStart = 1;
  reports_.Add("Dateidoppel werden gesucht.");
  const int copyStart = memo_.Count();
  ASSERT_TRUE(reports_.Begin(true));
  reports_.RepeatGroup();
  reports_.RepeatGroup();
  reports_.End(true);
  const int shift = copyStart - reportStart;
  EXPECT_EQ(LinesFrom(copyStart, memo_.Count()), LinesFrom(reportStart, firstEnd));
  const auto firstGroup = reports_.GroupOfLine(reportStart + 2);
  const auto copiedGroup = reports_.GroupOfLine(reportStart + 2 + shift);
  ASSERT_TRUE(firstGroup && copiedGroup);
  EXPECT_EQ(copiedGroup->firstLine, firstGroup->firstLine + shift);
  EXPECT_EQ(copiedGroup->size, 2);
  const auto lastGroup = reports_.GroupOfLine(memo_.Count() - 1);
  ASSERT_TRUE(lastGroup);
  EXPECT_EQ(lastGroup->size, 1500);
  ASSERT_NE(reports_.ExactPath(reportStart + 3 + shift), nullptr);
  EXPECT_EQ(*reports_.ExactPath(reportStart + 3 + shift), "/alt/b\xE4/Bild.jpg");
  EXPECT_EQ(reports_.ExactPath(reportStart + 2 + shift), nullptr) << "shown as it is";
}

// Stopped after its first group, a repeated report shows that group alone,
// and the report repeated stays the one a later search repeats.
TEST_P(Reports, AStoppedRepeatShowsTheGroupsUntilThenAndLeavesTheWholeReportToRepeat) {
  AddReport("alt");
  const Lines first = LinesFrom(1, memo_.Count() - 1);
  ASSERT_TRUE(reports_.Begin(true));
  reports_.RepeatGroup();
  const int copyStart = memo_.Count();
  reports_.End(false);
  EXPECT_EQ(LinesFrom(copyStart, memo_.Count()), Lines(first.begin(), first.begin() + 4));
  ASSERT_TRUE(reports_.Begin(true));
  reports_.RepeatGroup();
  reports_.RepeatGroup();
  const int againStart = memo_.Count();
  reports_.End(true);
  EXPECT_EQ(LinesFrom(againStart, memo_.Count()), first);
}

// Nothing is repeated without a whole report before, where the files are
// not the same, or once a line of the log was set anew.
TEST_P(Reports, RepeatsOnlyAWholeReportOfTheSameFilesAsItWasAdded) {
  EXPECT_FALSE(reports_.Begin(true)) << "no report before";
  reports_.End(false);
  EXPECT_FALSE(reports_.Begin(true)) << "the one before was stopped";
  reports_.End(true);
  AddReport("alt");
  EXPECT_FALSE(reports_.Begin(false)) << "other files";
  reports_.End(false);
  memo_.SetLine(3, "0: /anders");
  EXPECT_FALSE(reports_.Begin(true)) << "a line set anew";
}

INSTANTIATE_TEST_SUITE_P(WholeAndInParts, Reports, ::testing::Bool());

}  // namespace
}  // namespace zwirnel
