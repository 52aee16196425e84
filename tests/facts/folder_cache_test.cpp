// The folder cache against a model of what it holds: folders asked for in
// a random order, by path, in their parent or along their whole paths, some
// held by the caller for a while.
#include "facts/folder_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/descriptors_taken.h"
#include "support/temp_dir.h"

namespace zwirnel {
namespace {

using testing::OpenDirectoryDescriptors;
using testing::TempDir;

// Three branches three folders deep, each folder with its parent's index.
struct Tree {
  std::vector<std::string> folders;
  std::vector<int> parents;  // -1 for the tree's top
};

Tree MakeTree(const TempDir& dir) {
  Tree tree{{dir.Path()}, {-1}};
  for (const char* branch : {"a", "b", "c"}) {
    int parent = 0;
    std::string path = dir.Path();
    for (const char* level : {"1", "2", "3"}) {
      path += std::string("/") + branch + level;
      std::filesystem::create_directory(path);
      tree.folders.push_back(path);
      tree.parents.push_back(parent);
      parent = static_cast<int>(tree.folders.size()) - 1;
    }
  }
  dir.WriteFile("c1/c2/c3/datei");
  return tree;
}

bool IsTheFolder(const FolderCache::Folder& folder, const std::string& path) {
  struct stat byPath {
  }, byFolder{};
  return stat(path.c_str(), &byPath) == 0 && fstat(folder->get(), &byFolder) == 0 && byPath.st_ino == byFolder.st_ino &&
         byPath.st_dev == byFolder.st_dev;
}

// Each folder given is the one asked for; never are more descriptors open
// than the most; asked for along its path while fewer than the most are in
// use, a folder is always given, the least recently used that no one uses
// let go of for it; and once the cache and the caller let go, nothing is
// left open.
TEST(FolderCache, GivesTheFolderAskedForAndNeverHoldsMoreThanItsMost) {
  TempDir dir;
  const Tree tree = MakeTree(dir);
  constexpr size_t kMost = 4;
  const size_t before = OpenDirectoryDescriptors();
  {
    FolderCache cache(kMost, 1);
    std::vector<FolderCache::Folder> kept;
    std::mt19937 random(20270103);
    for (int step = 0; step < 3000; ++step) {
      SCOPED_TRACE(step);
      const size_t folder = random() % tree.folders.size();
      const std::string& path = tree.folders[folder];
      FolderCache::Obtained obtained;
      switch (random() % 3) {
        case 0: obtained = cache.Get(path); break;
        case 1: obtained = cache.OpenAlongItsPath(path); break;
        default: {
          if (tree.parents[folder] < 0) continue;
          const FolderCache::Obtained parent = cache.OpenAlongItsPath(tree.folders[tree.parents[folder]]);
          if (!parent.folder) continue;
          obtained = cache.OpenIn(parent.folder, path.substr(path.rfind('/') + 1));
        }
      }
      ASSERT_LE(OpenDirectoryDescriptors(), before + kMost);
      if (obtained.folder) {
        ASSERT_TRUE(IsTheFolder(obtained.folder, path)) << path;
        if (random() % 4 == 0) kept.push_back(obtained.folder);
      }
      if (kept.size() > 2) kept.erase(kept.begin() + static_cast<long>(random() % kept.size()));
      // Fewer folders in use than the most: one the cache alone holds can go.
      std::set<const UniqueFd*> inUse;
      for (const FolderCache::Folder& held : kept) inUse.insert(held.get());
      if (obtained.folder) inUse.insert(obtained.folder.get());
      const size_t elsewhere = random() % tree.folders.size();
      const FolderCache::Obtained again = cache.OpenAlongItsPath(tree.folders[elsewhere]);
      if (inUse.size() < kMost) {
        ASSERT_TRUE(again.folder) << inUse.size() << " in use, asked for " << tree.folders[elsewhere];
      }
    }
    const FolderCache::Place place = cache.PlaceOf(tree.folders.back() + "/datei");
    ASSERT_GE(place.place.folder, 0);
    EXPECT_EQ(place.place.name, "datei");
  }
  EXPECT_EQ(OpenDirectoryDescriptors(), before);
}

// A folder that is missing, or a file, gives its open's error, so that a
// batch knows nothing below it can be reached.
TEST(FolderCache, SaysWhyAFolderCannotBeHad) {
  TempDir dir;
  dir.WriteFile("datei");
  FolderCache cache(4, 1);
  EXPECT_EQ(cache.OpenAlongItsPath(dir / "fehlt").error, ENOENT);
  EXPECT_EQ(cache.OpenAlongItsPath(dir / "datei").error, ENOTDIR);
  EXPECT_FALSE(cache.Get(dir / "fehlt/innen").folder);
}

}  // namespace
}  // namespace zwirnel
