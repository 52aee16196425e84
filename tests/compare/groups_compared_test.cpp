#include "compare/groups_compared.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "compare/content_classes.h"
#include "platform/files/exceptions.h"
#include "support/descriptors_taken.h"
#include "support/latency_mount.h"
#include "support/temp_dir.h"

namespace zwirnel {
namespace {

using testing::TempDir;

// Groups of three small files, equal or not by turns, one after another.
struct Groups {
  explicit Groups(const TempDir& dir) {
    for (int group = 0; group < 40; ++group) {
      for (int member = 0; member < 3; ++member) {
        const std::string bytes = "inhalt " + std::to_string(group % 2 == 0 ? 0 : member);
        paths.push_back(dir.WriteFile(std::to_string(member) + "/n" + std::to_string(group), bytes));
      }
      sizes.push_back(3);
    }
  }
  std::vector<std::optional<uint32_t>> OneAtATime(size_t group) const {
    const auto first = paths.begin() + static_cast<std::ptrdiff_t>(group * 3);
    return ContentClasses({first, first + 3});
  }
  std::vector<std::string> paths;
  std::vector<size_t> sizes;
};

// Compared several at once, every group gets the classes it gets alone, in
// the groups' order: also when one descriptor is all there is, so that the
// groups compared at once take it from one another.
TEST(CompareGroups, GivesEachGroupItsOwnClassesEvenWithOneDescriptorFree) {
  TempDir dir;
  const Groups groups(dir);
  BatchLooks looks(4, std::chrono::nanoseconds(0));  // every batch is shared out
  std::vector<GroupClasses> compared = CompareGroups(looks, groups.paths, groups.sizes);
  ASSERT_EQ(compared.size(), groups.sizes.size());
  for (size_t group = 0; group < compared.size(); ++group) {
    EXPECT_EQ(compared[group].Classes(), groups.OneAtATime(group)) << group;
  }
  {
    testing::DescriptorsTaken taken;
    taken.LeaveOneFree();
    compared = CompareGroups(looks, groups.paths, groups.sizes);
  }
  for (size_t group = 0; group < compared.size(); ++group) {
    EXPECT_EQ(compared[group].Classes(), groups.OneAtATime(group)) << group;
  }
}

// With one descriptor free, a folder of members held open takes it: its
// groups are compared again along their paths once the folders are let go
// of, and get the classes they get alone.
TEST(CompareGroups, FoldersHeldNeverCostAComparison) {
  TempDir dir;
  std::vector<std::string> paths;
  for (const char* group : {"n0", "n1"}) {
    for (const char* folder : {"", "unten/"}) {
      paths.push_back(dir.WriteFile(std::string(folder) + group, std::string(group) + folder));
    }
  }
  const std::vector<size_t> sizes{2, 2};
  const std::vector<std::optional<uint32_t>> alone = ContentClasses({paths[0], paths[1]});
  BatchLooks looks(4, std::chrono::nanoseconds(0));
  std::vector<GroupClasses> compared;
  {
    testing::DescriptorsTaken taken;
    taken.LeaveOneFree();
    compared = CompareGroups(looks, paths, sizes);
  }
  ASSERT_EQ(compared.size(), 2u);
  EXPECT_EQ(compared[0].Classes(), alone);
  EXPECT_EQ(compared[1].Classes(), ContentClasses({paths[2], paths[3]}));
}

// Without any descriptor each group holds the failure, raised when its
// classes are taken.
TEST(CompareGroups, WithoutADescriptorEachGroupRaisesTheFailure) {
  TempDir dir;
  const Groups groups(dir);
  BatchLooks looks(4, std::chrono::nanoseconds(0));
  std::vector<GroupClasses> compared;
  {
    testing::DescriptorsTaken taken;
    compared = CompareGroups(looks, groups.paths, groups.sizes);
  }
  ASSERT_EQ(compared.size(), groups.sizes.size());
  for (const GroupClasses& group : compared) EXPECT_THROW(group.Classes(), ResourcesExhausted);
}

// One group's members, looked at, opened and read through a file system
// that answers every look late, are looked at several at once and get the
// classes they get one at a time.
TEST(ContentClasses, WithLooksAGroupsMembersAreLookedAtSeveralAtOnce) {
#ifndef ZWIRNEL_LATENCY_FS
  GTEST_SKIP() << "built without the latency file system (libfuse3)";
#else
  TempDir dir;
  std::vector<std::string> near, far;
  for (int member = 0; member < 12; ++member) {
    const std::string name = "d" + std::to_string(member) + "/bericht.txt";
    dir.WriteFile("quelle/" + name, std::string(static_cast<size_t>(10000 + member % 4 + (member % 3) * 100), 'x'));
    near.push_back(dir / "quelle/" + name);
    far.push_back(dir / "fern/" + name);
  }
  testing::LatencyMount mount(ZWIRNEL_LATENCY_FS, dir / "quelle", dir / "fern", 2);
  if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
  BatchLooks looks(8);
  EXPECT_EQ(ContentClasses(far, {}, &looks), ContentClasses(near));
  EXPECT_GE(mount.MostAtOnce(), 4);
#endif
}

// Through a file system where every component of a path is a round trip,
// members deep in a few folders are reached from their folders: far fewer
// requests than comparing one group after another along the members'
// paths, and the same classes.
TEST(CompareGroups, ReachesEachMemberFromItsFolder) {
#ifndef ZWIRNEL_LATENCY_FS
  GTEST_SKIP() << "built without the latency file system (libfuse3)";
#else
  TempDir dir;
  std::vector<std::string> far;
  std::vector<size_t> sizes;
  for (int group = 0; group < 10; ++group) {
    for (int member = 0; member < 3; ++member) {
      const std::string name = "a/b/c/d/" + std::to_string(member) + "/n" + std::to_string(group);
      dir.WriteFile("quelle/" + name, "inhalt " + std::to_string(member % 2));
      far.push_back(dir / "fern/" + name);
    }
    sizes.push_back(3);
  }
  std::vector<std::vector<std::optional<uint32_t>>> oneAfterAnother;
  long requestsOneAfterAnother = 0;
  {
    testing::LatencyMount mount(ZWIRNEL_LATENCY_FS, dir / "quelle", dir / "fern", 1);
    if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
    for (size_t first = 0; first < far.size(); first += 3) {
      oneAfterAnother.push_back(ContentClasses(
          {far.begin() + static_cast<std::ptrdiff_t>(first), far.begin() + static_cast<std::ptrdiff_t>(first + 3)}));
    }
    requestsOneAfterAnother = mount.Requests();
  }
  testing::LatencyMount mount(ZWIRNEL_LATENCY_FS, dir / "quelle", dir / "fern", 1);
  ASSERT_TRUE(mount.Mounted()) << mount.Why();
  BatchLooks looks(4);
  const std::vector<GroupClasses> compared = CompareGroups(looks, far, sizes);
  for (size_t group = 0; group < sizes.size(); ++group) EXPECT_EQ(compared[group].Classes(), oneAfterAnother[group]);
  EXPECT_LT(mount.Requests() * 2, requestsOneAfterAnother);
#endif
}

// With looks, a group's members deep in their folders are reached from
// them: fewer requests than along their paths; and where a folder held
// takes the one descriptor free, they are compared along their paths.
TEST(ContentClasses, WithLooksMembersAreReachedFromTheirFolders) {
  TempDir dir;
  std::vector<std::string> near, far;
  for (int member = 0; member < 6; ++member) {
    const std::string name = "a/b/c/d" + std::to_string(member) + "/bericht.txt";
    dir.WriteFile("quelle/" + name, "inhalt " + std::to_string(member % 2));
    near.push_back(dir / "quelle/" + name);
    far.push_back(dir / "fern/" + name);
  }
  const std::vector<std::optional<uint32_t>> expected = ContentClasses(near);
  {
    const std::vector<std::string> atTwoLevels{dir.WriteFile("k", "1"), dir.WriteFile("unten/k", "1")};
    BatchLooks looks(4, std::chrono::nanoseconds(0));
    testing::DescriptorsTaken taken;
    taken.LeaveOneFree();
    EXPECT_EQ(ContentClasses(atTwoLevels, {}, &looks), (std::vector<std::optional<uint32_t>>{0, 0}));
  }
#ifdef ZWIRNEL_LATENCY_FS
  long alongThePaths = 0;
  {
    testing::LatencyMount mount(ZWIRNEL_LATENCY_FS, dir / "quelle", dir / "fern", 1);
    if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
    EXPECT_EQ(ContentClasses(far), expected);
    alongThePaths = mount.Requests();
  }
  testing::LatencyMount mount(ZWIRNEL_LATENCY_FS, dir / "quelle", dir / "fern", 1);
  ASSERT_TRUE(mount.Mounted()) << mount.Why();
  BatchLooks looks(4);
  EXPECT_EQ(ContentClasses(far, {}, &looks), expected);
  EXPECT_LT(mount.Requests() * 4, alongThePaths * 3);
#endif
}

// Once the comparison is asked to stop, no file is looked at any more, not
// even to learn its size: after Ctrl+C, a batch of groups on a far file
// system ends at once instead of after a round trip for every member.
TEST(CompareGroups, AStoppedComparisonLooksAtNoFile) {
#ifndef ZWIRNEL_LATENCY_FS
  GTEST_SKIP() << "built without the latency file system (libfuse3)";
#else
  TempDir dir;
  const Groups groups(dir);
  TempDir away;
  testing::LatencyMount mount(ZWIRNEL_LATENCY_FS, dir.Path(), away / "fern", 2);
  if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
  std::vector<std::string> far;
  for (const std::string& path : groups.paths) far.push_back(away / ("fern" + path.substr(dir.Path().size())));
  BatchLooks looks(8);
  const std::vector<GroupClasses> compared = CompareGroups(looks, far, groups.sizes, [] { return true; });
  for (const GroupClasses& group : compared) {
    EXPECT_EQ(group.Classes(), (std::vector<std::optional<uint32_t>>(3)));
  }
  EXPECT_EQ(mount.Requests(), 0);
#endif
}

}  // namespace
}  // namespace zwirnel
