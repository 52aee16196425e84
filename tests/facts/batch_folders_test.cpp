#include "facts/batch_folders.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "support/descriptors_taken.h"
#include "support/temp_dir.h"

namespace zwirnel {
namespace {

using testing::OpenDescriptors;
using testing::TempDir;

// How many folders are held at most with this process's descriptors.
size_t MostHeld() {
  rlimit limit{};
  EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  return std::min<size_t>(BatchFolders::kMostHeld, limit.rlim_cur / 4);
}

// Files in more folders than are held, and folders of folders, besides
// paths that lead nowhere.
std::vector<std::string> PathsInManyFolders(const TempDir& tree) {
  std::vector<std::string> paths;
  for (size_t folder = 0; folder < BatchFolders::kMostHeld + 20; ++folder) {
    for (const char* file : {"/a", "/innen/b"}) {
      paths.push_back(tree.WriteFile("o" + std::to_string(folder) + file, std::to_string(folder)));
    }
  }
  paths.push_back(tree / "fehlt/c");
  paths.push_back(tree / "o1/");
  return paths;
}

void ExpectSameFile(const std::string& path, const FilePlace& place) {
  SCOPED_TRACE(path);
  EXPECT_EQ(place.path, path);
  struct stat byPath {
  }, byPlace{};
  const int found = stat(path.c_str(), &byPath);
  ASSERT_EQ(StatPlace(place, &byPlace), found);
  if (found != 0) return;
  EXPECT_EQ(byPlace.st_dev, byPath.st_dev);
  EXPECT_EQ(byPlace.st_ino, byPath.st_ino);
}

// Every place reaches the file its path names; the first folders are held,
// never more than kMostHeld, and none once the folders go.
TEST(BatchFolders, EachPlaceReachesItsPathsFileWithAtMostTheMostHeld) {
  TempDir tree;
  const std::vector<std::string> paths = PathsInManyFolders(tree);
  const size_t before = OpenDescriptors();
  for (const auto slowLook : {std::chrono::nanoseconds(0), std::chrono::nanoseconds(std::chrono::hours(1))}) {
    BatchLooks looks(4, slowLook);
    {
      const BatchFolders folders(paths, looks);
      EXPECT_LE(OpenDescriptors(), before + BatchFolders::kMostHeld);
      size_t held = 0;
      for (size_t path = 0; path < paths.size(); ++path) {
        const FilePlace place = folders.Place(path);
        ExpectSameFile(paths[path], place);
        held += place.folder >= 0 ? 1 : 0;
      }
      EXPECT_GE(held, MostHeld() / 2);
      EXPECT_LT(held, paths.size() - 2);
    }
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

// LookAtEach looks at every file once, from where its path leads, and
// leaves no folder open.
TEST(BatchFolders, LookAtEachLooksAtEveryFileOnceAndHoldsNothing) {
  TempDir tree;
  const std::vector<std::string> paths = PathsInManyFolders(tree);
  const size_t before = OpenDescriptors();
  BatchLooks looks(4, std::chrono::nanoseconds(0));
  std::vector<int> looked(paths.size());
  std::mutex mutex;
  BatchFolders::LookAtEach(paths, looks, [&](size_t path, const FilePlace& place) {
    ExpectSameFile(paths[path], place);
    const std::lock_guard lock(mutex);
    ++looked[path];
  });
  EXPECT_EQ(looked, std::vector<int>(paths.size(), 1));
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace zwirnel
