/*
 * Checks how a list of paths is split into a tree of folders, each with its parent and the files
 * that end in it. Each case's result is written out as lines of text, so one comparison covers
 * paths, names, parents, files and their order, and a failure shows the whole tree.
 */
#include "facts/path_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zwirnel {
namespace {

// Each folder as "depth:path" with its parent's path and the names of the
// files that end in it, in the order the levels give them.
std::vector<std::string> Described(const PathFolders& folders) {
  std::vector<std::string> described;
  for (size_t depth = 0; depth < folders.Levels().size(); ++depth) {
    for (const size_t index : folders.Levels()[depth]) {
      const PathFolders::Folder& folder = folders[index];
      // Depth comes from the level the folder is listed in, and path and name are copied, so the
      // lines do not depend on folders staying alive.
      std::string line = std::to_string(depth) + ":" + std::string(folder.path) + " name=" + std::string(folder.name);
      if (folder.parent != PathFolders::kNone) line += " in=" + std::string(folders[folder.parent].path);
      if (folder.holdsFolders) line += " +folders";
      for (const size_t file : folder.files) line += " " + std::string(folders.FileName(file));
      described.push_back(line);
    }
  }
  // These are places in the list given, not texts: for "/a/", "" and "/a/f" the first two come out
  // as "unnamed 0" and "unnamed 1".
  for (const size_t path : folders.Unnamed()) described.push_back("unnamed " + std::to_string(path));
  return described;
}

TEST(PathFolders, SplitsPathsIntoFoldersOnceEachAndTheirFiles) {
  // Folders are told apart by spelling, not by where they lead: "a/y" puts a at depth 1, while
  // "./a/z" puts "." at depth 1 and "./a" below it at depth 2.
  struct {
    const char* what;
    std::vector<std::string> paths;
    std::vector<std::string> folders;
  } specs[] = {
      {"nothing", {}, {}},
      {"absolute paths share their folders",
       {"/a/b/x", "/a/c/y", "/a/b/z", "/w"},
       {"0:/ name=/ +folders w", "1:/a name=a in=/ +folders", "2:/a/b name=b in=/a x z", "2:/a/c name=c in=/a y"}},
      {"relative paths start in the working folder",
       {"x", "a/y", "./a/z", "../u"},
       {"0:. name=. +folders x", "1:a name=a in=. y", "1:. name=. in=. +folders", "1:.. name=.. in=. u",
        "2:./a name=a in=. z"}},
      {"empty components are passed over, each spelling is a folder of its own",
       {"/a//b/x", "/a/b/y", "//c"},
       {"0:/ name=/ +folders c", "1:/a name=a in=/ +folders", "2:/a//b name=b in=/a x", "2:/a/b name=b in=/a y"}},
      {"a path with no name at its end stays whole",
       {"/a/", "", "/a/f"},
       {"0:/ name=/ +folders", "1:/a name=a in=/ f", "unnamed 0", "unnamed 1"}},
      {"absolute and relative apart", {"/f", "f"}, {"0:/ name=/ f", "0:. name=. f"}},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.what);
    EXPECT_EQ(Described(PathFolders(spec.paths)), spec.folders);
  }
}

}  // namespace
}  // namespace zwirnel
