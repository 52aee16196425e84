/*
 * Builds the files that tests of file facts look at and holds the checks those tests share. Two
 * builders return paths for a test to look at in its own way; the results then go to one check,
 * which measures them against a plain FactsOf of the same path. A third lays files out below a
 * mirror's source, and there the check is how many requests a look costs.
 */
#include "facts_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "facts/batch_folders.h"
#include "support/latency_mount.h"

namespace zwirnel::testing {

std::vector<std::string> FilesOfKnownSizes(const TempDir& tree) {
  std::vector<std::string> paths;
  for (int file = 0; file < 300; ++file) {
    // File 8 becomes d1/f8 with 8 bytes, while file 10 gives only the name d3/f10.fehlt, missing
    // from a folder that does exist.
    const std::string name = "d" + std::to_string(file % 7) + "/f" + std::to_string(file);
    if (file % 5 == 0) {
      paths.push_back(tree / (name + ".fehlt"));
      continue;
    }
    tree.WriteFile(name, std::string(static_cast<size_t>(file), 'x'));
    paths.push_back(tree / name);
  }
  EXPECT_EQ(symlink((tree / "nirgends").c_str(), (tree / "lose").c_str()), 0);
  paths.push_back(tree / "lose");
  return paths;
}

void ExpectFactsOfEach(const std::vector<std::string>& paths, const std::vector<std::optional<FileFacts>>& facts) {
  // Ends this function alone, not the calling test, and keeps a shorter facts from being read past
  // its end below.
  ASSERT_EQ(facts.size(), paths.size());
  for (size_t path = 0; path < paths.size(); ++path) {
    SCOPED_TRACE(paths[path]);
    const std::optional<FileFacts> expected = FactsOf(paths[path]);
    ASSERT_EQ(facts[path].has_value(), expected.has_value());
    if (!expected) continue;
    EXPECT_EQ(facts[path]->size, expected->size);
    EXPECT_EQ(facts[path]->modified.tv_sec, expected->modified.tv_sec);
    EXPECT_EQ(facts[path]->modified.tv_nsec, expected->modified.tv_nsec);
  }
}

std::vector<std::string> HostilePaths(const TempDir& tree) {
  std::vector<std::string> paths;
  for (size_t folder = 0; folder < BatchFolders::kMostHeld + 40; ++folder) {
    const std::string name = "weit/o" + std::to_string(folder);
    for (int file = 0; file < 6; ++file) {
      const std::string path = name + "/f" + std::to_string(file);
      // Neighbouring folders differ in size, 0 to 8 bytes, so facts taken from the folder next
      // door show up as wrong.
      tree.WriteFile(path, std::string(folder % 9, 'x'));
      paths.push_back(tree / path);
    }
    tree.WriteFile(name + "/innen/tief/g", "yy");
    paths.push_back(tree / (name + "/innen/tief/g"));
  }
  tree.WriteFile("echt/h", "abc");
  tree.MakeSymlink(tree / "echt", "verweis");
  tree.WriteFile("datei", "d");
  // Leads to the tree only while the working folder stays what it is now.
  const std::string relative = std::filesystem::relative(tree.Path()).string();
  for (const std::string& path : {tree / "verweis/h", tree / "fehlt/h", tree / "fehlt/tiefer/h", tree / "datei/h",
                                  tree / "echt//h", tree / "echt/./h", tree / "weit/../echt/h", tree / "echt/fehlt",
                                  tree / "echt/", relative + "/echt/h", relative + "/fehlt/h", tree / "datei"}) {
    paths.push_back(path);
  }
  return paths;
}

std::vector<std::string> DeepFilesFarAway(const TempDir& dir) {
  std::vector<std::string> paths;
  for (int folder = 0; folder < 5; ++folder) {
    for (int file = 0; file < 8; ++file) {
      const std::string path = "a/b/c/d/e" + std::to_string(folder) + "/f" + std::to_string(file);
      // Callers work out the size from the place in the list: path 11 is e1/f3, with 11 % 8 = 3
      // bytes.
      dir.WriteFile("quelle/" + path, std::string(static_cast<size_t>(file), 'x'));
      paths.push_back(dir / ("fern/" + path));
    }
  }
  return paths;
}

namespace {

// The requests the mirror served while look ran; -1 where it cannot be
// mounted.
long RequestsServed(const std::string& program, const TempDir& dir, const std::function<void()>& look) {
  // Each run has a mount of its own, so its count holds no requests of the other run.
  LatencyMount mount(program, dir / "quelle", dir / "fern", 1);
  if (!mount.Mounted()) return -1;
  look();
  return mount.Requests();
}

}  // namespace

bool ExpectFewerRequestsThanAlongThePaths(const std::string& program, const TempDir& dir,
                                          const std::vector<std::string>& paths, const std::function<void()>& look) {
  const long alongThePaths = RequestsServed(program, dir, [&] {
    for (const std::string& path : paths) EXPECT_TRUE(FactsOf(path).has_value()) << path;
  });
  if (alongThePaths < 0) return false;
  const long looked = RequestsServed(program, dir, look);
  // Without this, a look that never reached the mirror would pass the next check with 0; a second
  // mount that fails gives -1 and fails here too.
  EXPECT_GT(looked, 0);
  EXPECT_LT(looked * 2, alongThePaths);
  return true;
}

}  // namespace zwirnel::testing
