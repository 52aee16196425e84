#include "facts/facts_lookup.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "facts/batch_folders.h"
#include "facts_fixture.h"
#include "support/latency_mount.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "support/without_threads.h"

namespace zwirnel {
namespace {

using testing::ExpectFactsOfEach;
using testing::FilesOfKnownSizes;
using testing::HostilePaths;
using testing::TempDir;

// Looks quick or slow, on one thread or many, the facts are FactsOf's of
// each path, in the paths' order, batch after batch.
TEST(FactsLookup, GivesEachPathsFactsInOrder) {
  TempDir tree;
  const std::vector<std::string> paths = FilesOfKnownSizes(tree);
  for (const auto slowLook : {std::chrono::nanoseconds(0), std::chrono::nanoseconds(std::chrono::hours(1))}) {
    SCOPED_TRACE(slowLook.count() == 0 ? "every look slow" : "every look quick");
    FactsLookup lookup(4, slowLook);
    for (int batch = 0; batch < 3; ++batch) ExpectFactsOfEach(paths, lookup.Of(paths));
    EXPECT_TRUE(lookup.Of({}).empty());
    ExpectFactsOfEach({paths[1]}, lookup.Of({paths[1]}));
  }
}

// Once the work is to stop, no more files are looked at, quick or slow:
// those left have no facts, and those looked at before have theirs.
TEST(FactsLookup, LooksAtNoMoreOnceToldToStop) {
  TempDir tree;
  const std::vector<std::string> paths = FilesOfKnownSizes(tree);
  for (const auto slowLook : {std::chrono::nanoseconds(0), std::chrono::nanoseconds(std::chrono::hours(1))}) {
    SCOPED_TRACE(slowLook.count() == 0 ? "every look slow" : "every look quick");
    for (const int questions : {0, 20}) {
      SCOPED_TRACE(std::to_string(questions) + " questions before the stop");
      FactsLookup lookup(4, slowLook);
      std::atomic<int> asked = 0;
      const std::vector<std::optional<FileFacts>> facts = lookup.Of(paths, [&] { return asked++ >= questions; });
      ASSERT_EQ(facts.size(), paths.size());
      size_t given = 0;
      for (size_t path = 0; path < paths.size(); ++path) {
        if (!facts[path]) continue;
        ++given;
        EXPECT_EQ(facts[path]->size, FactsOf(paths[path])->size) << paths[path];
      }
      EXPECT_LE(given, static_cast<size_t>(questions));
      if (questions > 0) {
        EXPECT_GT(given, 0u);
      }
    }
  }
}

TEST(FactsLookup, GivesFactsOfWhereverAPathLeads) {
  TempDir tree;
  const std::vector<std::string> paths = HostilePaths(tree);
  for (const auto slowLook : {std::chrono::nanoseconds(0), std::chrono::nanoseconds(std::chrono::hours(1))}) {
    SCOPED_TRACE(slowLook.count() == 0 ? "every look slow" : "every look quick");
    FactsLookup lookup(4, slowLook);
    ExpectFactsOfEach(paths, lookup.Of(paths));
  }
}

// Asked for with them, each entry's own facts are lstat's of its path: a
// link's own (a dangling one too, which has no facts), none where nothing
// is; the facts stay FactsOf's.
TEST(FactsLookup, GivesEachEntrysOwnFactsAsLstatDoes) {
  TempDir tree;
  std::vector<std::string> paths = HostilePaths(tree);
  tree.MakeSymlink(tree / "datei", "zur-datei");
  tree.MakeSymlink(tree / "nirgends", "ins-leere");
  paths.push_back(tree / "zur-datei");
  paths.push_back(tree / "ins-leere");
  for (const auto slowLook : {std::chrono::nanoseconds(0), std::chrono::nanoseconds(std::chrono::hours(1))}) {
    SCOPED_TRACE(slowLook.count() == 0 ? "every look slow" : "every look quick");
    FactsLookup lookup(4, slowLook);
    FactsLookup::Entries entries;
    ExpectFactsOfEach(paths, lookup.Of(paths, {}, &entries));
    ASSERT_EQ(entries.size(), paths.size());
    for (size_t path = 0; path < paths.size(); ++path) {
      SCOPED_TRACE(paths[path]);
      struct stat own {};
      const bool there = lstat(paths[path].c_str(), &own) == 0;
      ASSERT_EQ(entries[path].has_value(), there);
      if (!there) continue;
      EXPECT_EQ(entries[path]->st_ino, own.st_ino);
      EXPECT_EQ(entries[path]->st_mode, own.st_mode);
      EXPECT_EQ(entries[path]->st_size, own.st_size);
    }
  }
}

// With a descriptor or two to spare, folders are reached along their whole
// paths and the facts are the same.
void LookWithFewDescriptors(const std::vector<std::string>& paths) {
  FactsLookup lookup(4, std::chrono::nanoseconds(0));
  const int spare = dup(0);
  if (spare < 0 || close(spare) != 0) _exit(2);
  const rlimit few{.rlim_cur = static_cast<rlim_t>(spare + 2), .rlim_max = static_cast<rlim_t>(spare + 2)};
  if (setrlimit(RLIMIT_NOFILE, &few) != 0) _exit(2);
  ExpectFactsOfEach(paths, lookup.Of(paths));
  _exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(FactsLookup, GivesTheSameFactsWithFewDescriptors) {
  TempDir tree;
  EXPECT_EXIT(LookWithFewDescriptors(HostilePaths(tree)), ::testing::ExitedWithCode(0), "");
}

// As user 65534, a folder that may not be searched hides its files, one
// that may be searched but not read shows them, as to FactsOf.
void LookAsNobody(const std::vector<std::string>& paths) {
  if (setgid(testing::kNobody) != 0 || setuid(testing::kNobody) != 0) _exit(2);
  FactsLookup lookup(4, std::chrono::nanoseconds(0));
  const std::vector<std::optional<FileFacts>> facts = lookup.Of(paths);
  ExpectFactsOfEach(paths, facts);
  if (facts[0] || !facts[2] || !facts[4]) _exit(3);
  _exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(FactsLookup, SeesWhatAnUnprivilegedUserMaySee) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  TempDir tree;
  std::vector<std::string> paths;
  for (const char* folder : {"zu", "nur-suchen", "offen"}) {
    for (const char* file : {"a", "innen/b"}) paths.push_back(tree.WriteFile(std::string(folder) + "/" + file, "z"));
  }
  ASSERT_EQ(chmod((tree / "zu").c_str(), 0600), 0);
  ASSERT_EQ(chmod((tree / "nur-suchen").c_str(), 0311), 0);
  EXPECT_EXIT(LookAsNobody(paths), ::testing::ExitedWithCode(0), "");
}

#ifdef ZWIRNEL_LATENCY_FS

// On a file system where every component of a path is a round trip, files
// deep in a few folders cost far fewer requests looked at from their
// folders than followed from the root one after another.
TEST(FactsLookup, LooksAtEachFileFromItsFolder) {
  TempDir dir;
  const std::vector<std::string> paths = testing::DeepFilesFarAway(dir);
  const bool mounted = testing::ExpectFewerRequestsThanAlongThePaths(ZWIRNEL_LATENCY_FS, dir, paths, [&] {
    FactsLookup lookup(4, std::chrono::nanoseconds(0));
    const std::vector<std::optional<FileFacts>> facts = lookup.Of(paths);
    for (size_t path = 0; path < paths.size(); ++path) EXPECT_EQ(facts[path]->size, static_cast<int64_t>(path % 8));
  });
  if (!mounted) GTEST_SKIP() << "cannot mount a FUSE file system here";
}

#endif

// Without a thread to help, the caller looks at them all.
TEST(FactsLookup, LooksAloneWhereTheSystemGivesNoThread) {
  TempDir tree;
  const std::vector<std::string> paths = FilesOfKnownSizes(tree);
  const int status = testing::ExitStatusWithoutThreads([&] {
    FactsLookup lookup(8, std::chrono::nanoseconds(0));
    ExpectFactsOfEach(paths, lookup.Of(paths));
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  if (status == 77) GTEST_SKIP() << "threads kept starting";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace zwirnel
