#include "facts/facts_ahead.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "facts/folder_cache.h"
#include "facts_fixture.h"
#include "support/latency_mount.h"
#include "support/temp_dir.h"
#include "support/without_threads.h"

namespace zwirnel {
namespace {

using testing::ExpectFactsOfEach;
using testing::FilesOfKnownSizes;
using testing::HostilePaths;
using testing::TempDir;

// The facts of each path from the place the kept folders give, looked at
// by four threads at once, each taking every fourth path.
std::vector<std::optional<FileFacts>> FactsFromTheFolderCache(const std::vector<std::string>& paths) {
  FolderCache folders(FactsAhead::kMostFoldersKept, FactsAhead::kPartOfDescriptorsKept);
  std::vector<std::optional<FileFacts>> facts(paths.size());
  std::vector<std::thread> lookers;
  for (size_t looker = 0; looker < 4; ++looker) {
    lookers.emplace_back([&, looker] {
      for (size_t path = looker; path < paths.size(); path += 4)
        facts[path] = FactsOf(folders.PlaceOf(paths[path]).place);
    });
  }
  for (std::thread& looker : lookers) looker.join();
  return facts;
}

TEST(FolderCache, PlacesLeadWhereThePathsLead) {
  TempDir tree;
  const std::vector<std::string> paths = HostilePaths(tree);
  ExpectFactsOfEach(paths, FactsFromTheFolderCache(paths));
}

// With a descriptor or two to spare, or none to keep any folder with, the
// files are reached along their paths and the facts are the same.
void PlaceWithFewDescriptors(const std::vector<std::string>& paths, rlim_t spare) {
  const int free = dup(0);
  if (free < 0 || close(free) != 0) _exit(2);
  const rlimit few{.rlim_cur = static_cast<rlim_t>(free) + spare, .rlim_max = static_cast<rlim_t>(free) + spare};
  if (setrlimit(RLIMIT_NOFILE, &few) != 0) _exit(2);
  ExpectFactsOfEach(paths, FactsFromTheFolderCache(paths));
  _exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(FolderCache, PlacesLeadThereWithFewDescriptors) {
  TempDir tree;
  const std::vector<std::string> paths = HostilePaths(tree);
  for (const rlim_t spare : {2, 20}) {
    SCOPED_TRACE(spare);
    EXPECT_EXIT(PlaceWithFewDescriptors(paths, spare), ::testing::ExitedWithCode(0), "");
  }
}

// Whatever share was named ahead, and looks quick or slow, the facts asked
// for are FactsOf's, in the order asked, and asked again they are still.
TEST(FactsAhead, GivesTheFactsOfWhatWasNamedAheadAndWhatWasNot) {
  TempDir tree;
  const std::vector<std::string> paths = FilesOfKnownSizes(tree);
  const std::vector<std::string> hostile = HostilePaths(tree);
  for (const auto slowLook : {std::chrono::nanoseconds(0), std::chrono::nanoseconds(std::chrono::hours(1))}) {
    for (const size_t everyNth : {1, 3}) {
      SCOPED_TRACE(std::to_string(everyNth) + (slowLook.count() == 0 ? ", every look slow" : ", every look quick"));
      FactsAhead facts(4, 4, slowLook);
      for (size_t path = 0; path < paths.size(); path += everyNth) facts.LookAhead(paths[path]);
      for (const std::string& path : hostile) facts.LookAhead(path);
      ExpectFactsOfEach(paths, facts.Of(paths));
      EXPECT_FALSE(facts.LookAhead(paths[0]));
      ExpectFactsOfEach(paths, facts.Of(paths));
      ExpectFactsOfEach(hostile, facts.Of(hostile));
    }
  }
}

// Looks ahead stop after a few quick ones: on a disk, looking later costs
// as little, and the names need not be kept meanwhile.
TEST(FactsAhead, StopsLookingAheadWhereLooksAreQuick) {
  TempDir tree;
  const std::vector<std::string> paths = FilesOfKnownSizes(tree);
  FactsAhead facts(4, 4, std::chrono::hours(1));
  size_t named = 0;
  while (named < paths.size() && facts.LookAhead(paths[named])) ++named;
  for (int wait = 0; wait < 1000 && facts.LookAhead(paths[0]); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(facts.LookAhead(paths[0]));
  ExpectFactsOfEach(paths, facts.Of(paths));
}

TEST(FactsAhead, GivesTheFactsWhereTheSystemGivesNoThread) {
  TempDir tree;
  const std::vector<std::string> paths = FilesOfKnownSizes(tree);
  const int status = testing::ExitStatusWithoutThreads([&] {
    FactsAhead facts(4, 4, std::chrono::nanoseconds(0));
    if (facts.LookAhead(paths[0])) return 3;
    ExpectFactsOfEach(paths, facts.Of(paths));
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  if (status == 77) GTEST_SKIP() << "threads kept starting";
  EXPECT_EQ(status, 0);
}

#ifdef ZWIRNEL_LATENCY_FS

// On a file system where every component of a path is a round trip, files
// deep in a few folders, looked at one after another from the kept
// folders, cost far fewer requests than followed from the root.
TEST(FolderCache, EachFileCostsALookFromItsFolder) {
  TempDir dir;
  const std::vector<std::string> paths = testing::DeepFilesFarAway(dir);
  const bool mounted = testing::ExpectFewerRequestsThanAlongThePaths(ZWIRNEL_LATENCY_FS, dir, paths, [&] {
    FolderCache folders(FactsAhead::kMostFoldersKept, FactsAhead::kPartOfDescriptorsKept);
    for (size_t path = 0; path < paths.size(); ++path) {
      const std::optional<FileFacts> facts = FactsOf(folders.PlaceOf(paths[path]).place);
      EXPECT_EQ(facts.value_or(FileFacts{.size = -1}).size, static_cast<int64_t>(path % 8)) << paths[path];
    }
  });
  if (!mounted) GTEST_SKIP() << "cannot mount a FUSE file system here";
}

// Threads looking at files in many folders far away hold no more
// descriptors between them than the folder cache may: all along, the work
// beside them can open all the others the process may have.
void LookBesideOtherWork(const std::vector<std::string>& paths) {
  constexpr rlim_t kDescriptors = 24;
  const int free = dup(0);
  if (free < 0 || close(free) != 0) _exit(2);
  const rlimit few{.rlim_cur = static_cast<rlim_t>(free) + kDescriptors,
                   .rlim_max = static_cast<rlim_t>(free) + kDescriptors};
  if (setrlimit(RLIMIT_NOFILE, &few) != 0) _exit(2);
  size_t open = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++open;
  // Less the one that listed them.
  const size_t othersMayHave = few.rlim_cur - (open - 1) - few.rlim_cur / 8;
  FolderCache folders(FactsAhead::kMostFoldersKept, FactsAhead::kPartOfDescriptorsKept);
  std::atomic<size_t> lookersDone = 0;
  std::vector<std::thread> lookers;
  for (size_t looker = 0; looker < 8; ++looker) {
    lookers.emplace_back([&, looker] {
      for (size_t path = looker; path < paths.size(); path += 8) {
        if (!FactsOf(folders.PlaceOf(paths[path]).place)) _exit(3);
      }
      ++lookersDone;
    });
  }
  size_t refused = 0;
  while (lookersDone < lookers.size()) {
    std::vector<int> opened;
    for (size_t other = 0; other < othersMayHave; ++other) {
      const int fd = dup(0);
      if (fd < 0) ++refused;
      if (fd >= 0) opened.push_back(fd);
    }
    for (const int fd : opened) close(fd);
  }
  for (std::thread& looker : lookers) looker.join();
  _exit(refused == 0 ? 0 : 1);
}

TEST(FolderCache, LeaveTheOtherDescriptorsToTheWorkBeside) {
  TempDir dir;
  std::vector<std::string> paths;
  for (int folder = 0; folder < 40; ++folder) {
    for (int file = 0; file < 2; ++file) {
      const std::string path =
          "a/b" + std::to_string(folder % 4) + "/c" + std::to_string(folder) + "/d/e/f" + std::to_string(file);
      dir.WriteFile("quelle/" + path);
      paths.push_back(dir / ("fern/" + path));
    }
  }
  testing::LatencyMount mount(ZWIRNEL_LATENCY_FS, dir / "quelle", dir / "fern", 1);
  if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
  EXPECT_EXIT(LookBesideOtherWork(paths), ::testing::ExitedWithCode(0), "");
}

#endif

}  // namespace
}  // namespace zwirnel
