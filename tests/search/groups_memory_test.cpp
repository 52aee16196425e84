/*
 * Checks that a GroupsMemory hands back the name groups it keeps only when sources, trace and
 * entry count all equal what was kept with them. Each row keeps the same groups in a fresh memory,
 * tries one take and then checks that nothing is held any more, whether the take succeeded or not.
 */
#include "search/groups_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zwirnel {
namespace {

using Sources = std::vector<std::string>;
using Entered = std::vector<DirectoryIdentity>;

const Sources kSources{"/a", "/b"};
const Entered kEntered{{1, 10}, {1, 11}, {2, 10}};

// BRIEF.TXT joins the group of brief.txt and Bild.jpg stays alone, so the entries 0, 1, 2 come out
// as Members 0, 2, 1 in two groups, the first of size 2. Three names added also make 3 the entry
// count that matches.
NameGroups GroupsOfThreeFiles() {
  NameGroups groups;
  for (const char* name : {"brief.txt", "Bild.jpg", "BRIEF.TXT"}) groups.Add(name);
  groups.Finish();
  return groups;
}

// The groups kept are taken only by a walk of the same sources that
// entered the same directories in the same order, every listing served
// from memory, and found as many files; and only once.
TEST(GroupsMemory, GivesTheGroupsOnlyToAWalkThatMetWhatTheKeptOneMet) {
  struct {
    const char* name;
    Sources sources;
    WalkTrace trace;
    size_t entries;
    bool taken;
  } specs[] = {
      {"the same walk", kSources, {kEntered, true}, 3, true},
      {"other sources", {"/a"}, {kEntered, true}, 3, false},
      {"the sources in another order", {"/b", "/a"}, {kEntered, true}, 3, false},
      {"a listing read anew or a directory not entered", kSources, {kEntered, false}, 3, false},
      {"another directory at one place", kSources, {{{1, 10}, {1, 12}, {2, 10}}, true}, 3, false},
      {"the same directories in another order", kSources, {{{1, 11}, {1, 10}, {2, 10}}, true}, 3, false},
      {"one directory more", kSources, {{{1, 10}, {1, 11}, {2, 10}, {2, 11}}, true}, 3, false},
      {"another count of files", kSources, {kEntered, true}, 4, false},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    GroupsMemory memory;
    memory.Keep(kSources, {kEntered, true}, GroupsOfThreeFiles());
    EXPECT_TRUE(memory.HoldsSearchOf(kSources));
    EXPECT_GT(memory.BytesKept(), 0u);
    const std::optional<NameGroups> taken = memory.TakeIfMetAgain(spec.sources, spec.trace, spec.entries);
    ASSERT_EQ(taken.has_value(), spec.taken);
    EXPECT_EQ(memory.TimesTaken(), spec.taken ? 1u : 0u);
    EXPECT_FALSE(memory.HoldsSearchOf(kSources)) << "let go either way";
    EXPECT_EQ(memory.BytesKept(), 0u);
    // Asks with the very arguments that match, so a refusal here shows that the groups are gone.
    EXPECT_FALSE(memory.TakeIfMetAgain(kSources, {kEntered, true}, 3).has_value());
    if (!taken) continue;
    ASSERT_EQ(taken->Groups().size(), 2u);
    EXPECT_EQ(taken->Groups()[0].size, 2u);
    EXPECT_EQ(taken->Members(), (LargeVector<uint32_t>{0, 2, 1}));
  }
}

}  // namespace
}  // namespace zwirnel
