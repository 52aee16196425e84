/*
 * Builds 5000 made-up groups as flat lists of paths and facts, which only the list of sizes cuts
 * into groups, and has them formatted in one batch, first without content classes and then with
 * them. One writer then walks the same groups in order, and its text is the reference for the line
 * at each index.
 */
#include "report/json_lines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/json_group.h"

namespace zwirnel {
namespace {

// Made many at once, each group's line is the one JsonGroupWriter writes
// alone, in the group's place, and a group whose comparison failed has its
// failure there instead, the lines around it whole.
TEST(JsonGroupLines, EachGroupsLineInItsPlaceAndAFailureInItsOwn) {
  std::vector<std::string> paths;
  std::vector<std::optional<FileFacts>> facts;
  std::vector<size_t> sizes;
  std::vector<GroupClasses> compared;
  const size_t failing = 2345;
  for (size_t group = 0; group < 5000; ++group) {
    sizes.push_back(1 + group % 4);
    compared.emplace_back();
    for (size_t member = 0; member < sizes.back(); ++member) {
      // The byte 0xFF never occurs in UTF-8, so groups 0, 7, 14 and so on, 2345 among them, have
      // paths that are not valid UTF-8.
      paths.push_back("/d" + std::to_string(member) + "/datei_" + std::to_string(group) +
                      (group % 7 == 0 ? "\xff" : ""));
      facts.push_back(member == 1
                          ? std::nullopt
                          : std::optional<FileFacts>(FileFacts{.size = static_cast<int64_t>(group + member),
                                                               .modified = {.tv_sec = 1700000000, .tv_nsec = 0}}));
      // A group of four gets the classes 0, none, 0, none.
      compared.back().classes.emplace_back(member % 2 == 0 ? std::optional<uint32_t>(0) : std::nullopt);
    }
  }
  // The classes stay filled in, so only the stored exception sets this group apart.
  compared[failing].failure = std::make_exception_ptr(std::runtime_error("kein Vergleich"));
  for (const bool withContent : {false, true}) {
    SCOPED_TRACE(withContent ? "with content" : "without");
    BatchLooks makers(4, std::chrono::hours(1), 4);
    const std::vector<JsonLine> lines = JsonGroupLines(makers, paths, facts, sizes, withContent ? &compared : nullptr);
    ASSERT_EQ(lines.size(), sizes.size());
    JsonGroupWriter writer;
    size_t first = 0;
    for (size_t group = 0; group < sizes.size(); ++group) {
      SCOPED_TRACE(group);
      const auto at = static_cast<std::ptrdiff_t>(first);
      // Moves on before the failing group is skipped, or later groups would be compared with the
      // wrong members; group 3 starts at 1 + 2 + 3 = 6.
      first += sizes[group];
      if (withContent && group == failing) {
        EXPECT_TRUE(lines[group].failure);
        continue;
      }
      std::string alone;
      writer.Append({paths.begin() + at, sizes[group]}, {facts.begin() + at, sizes[group]},
                    withContent ? &compared[group].classes : nullptr, alone);
      EXPECT_FALSE(lines[group].failure);
      ASSERT_EQ(lines[group].text, alone);
    }
  }
}

}  // namespace
}  // namespace zwirnel
