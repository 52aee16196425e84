#include "search/name_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zwirnel {
namespace {

using Entries = std::vector<uint32_t>;

// Names that share no key with any other, enough to have every name added
// before them grouped while the grouping waits a few entries behind.
std::vector<std::string> Unshared(size_t count) {
  std::vector<std::string> names;
  for (size_t name = 0; name < count; ++name) names.push_back("einzeln" + std::to_string(name));
  return names;
}

// The entries told, in order, of names added one by one and then as many
// unshared names as it takes to have them all grouped.
Entries ToldOf(const std::vector<std::string>& names, size_t toldAtMost = SIZE_MAX) {
  NameGroups groups;
  Entries told;
  groups.TellMembers([&](uint32_t entry) {
    told.push_back(entry);
    return told.size() < toldAtMost;
  });
  for (const std::string& name : names) groups.Add(name);
  for (const std::string& name : Unshared(64)) groups.Add(name);
  groups.Finish();
  return told;
}

TEST(NameGroups, TellsEachMemberOnceAsItIsGrouped) {
  struct {
    const char* name;
    std::vector<std::string> names;
    Entries told;
  } specs[] = {
      {"no name twice", {"a", "b", "c"}, {}},
      {"a pair", {"a", "b", "A"}, {0, 2}},
      {"the first comes with the second", {"x", "y", "X", "Y", "x"}, {0, 2, 1, 3, 4}},
      {"by the names' keys", {"Übel.txt", "ÜBEL.TXT", "übel.txt"}, {0, 1, 2}},
      {"next to each other", {"c", "c", "c"}, {0, 1, 2}},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(ToldOf(spec.names), spec.told);
  }
}

TEST(NameGroups, TellsNoMoreOnceToldSaysSo) { EXPECT_EQ(ToldOf({"a", "a", "b", "b", "a"}, 3), (Entries{0, 1, 2})); }

// Whatever the telling, the groups come out as without it, and the entries
// still waiting when Finish comes are not told.
TEST(NameGroups, GroupsTheSameWhetherToldOrNot) {
  std::vector<std::string> names;
  for (int name = 0; name < 500; ++name) names.push_back("n" + std::to_string(name * 7 % 131));
  NameGroups told;
  NameGroups untold;
  size_t tellings = 0;
  told.TellMembers([&](uint32_t) { return ++tellings > 0; });
  for (const std::string& name : names) {
    told.Add(name);
    untold.Add(name);
  }
  told.Finish();
  untold.Finish();
  ASSERT_EQ(told.Groups().size(), untold.Groups().size());
  EXPECT_EQ(told.Members(), untold.Members());
  EXPECT_GT(tellings, 300u);
  EXPECT_LT(tellings, names.size());
}

}  // namespace
}  // namespace zwirnel
