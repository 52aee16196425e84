// The reading of one tree alone, with no thread listing ahead: the chunks it
// emits, depth first, within its descriptors; a directory closed for want of
// them opened again only while it is the one seen; failures leaving out only
// their directory; and nothing left open once it ends, or is told to stop.
#include "walk/tree_reading.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "scripted_listings.h"
#include "support/descriptors_taken.h"
#include "support/temp_dir.h"
#include "walk/directory_contents.h"

namespace zwirnel {
namespace {

using testing::DirectoryScript;
using testing::OpenDirectoryDescriptors;
using testing::ScriptedListings;
using testing::TempDir;

// What a reading emitted, as the walk sees it: each chunk with the path of
// the directory it speaks of, its subdirectories named by the listing that
// held them.
struct Replayed {
  std::vector<std::string> entered;      // in order
  std::map<std::string, int> notListed;  // with the error
  int left = 0;
  bool balanced = true;  // every kLeft closes an entered directory
};

class Replay {
 public:
  explicit Replay(std::string root) : root_(std::move(root)) {}

  // Takes the next chunk; false from the hook stops the reading.
  bool Take(const TreeChunk& chunk) {
    const std::string path = PathOfNext();
    switch (chunk.kind) {
      case TreeChunk::Kind::kEntered:
        seen_.entered.push_back(path);
        stack_.push_back({path, SubdirectoryNames(chunk.contents), 0});
        break;
      case TreeChunk::Kind::kLeft:
        if (stack_.empty()) seen_.balanced = false;
        if (!stack_.empty()) stack_.pop_back();
        ++seen_.left;
        break;
      case TreeChunk::Kind::kNotListed: seen_.notListed[path] = chunk.error; break;
      case TreeChunk::Kind::kPassedOver: break;
    }
    return !hook || hook(chunk, path);
  }

  const Replayed& Seen() const { return seen_; }
  std::function<bool(const TreeChunk&, const std::string& path)> hook;

 private:
  struct Level {
    std::string path;
    std::vector<std::string> subdirectories;
    size_t next;
  };

  std::string PathOfNext() {
    if (stack_.empty()) return root_;
    Level& top = stack_.back();
    // A kLeft comes once every subdirectory was taken.
    return top.next < top.subdirectories.size() ? top.path + "/" + top.subdirectories[top.next++] : top.path;
  }

  const std::string root_;
  std::vector<Level> stack_;
  Replayed seen_;
};

Replayed Read(const std::string& root, ScriptedListings& source, size_t maxOpen,
              std::function<bool(const TreeChunk&, const std::string&)> hook = {}) {
  Replay replay(root);
  replay.hook = std::move(hook);
  const WalkOptions options;
  TreeReading(options, source, maxOpen, nullptr, [&](TreeChunk chunk) { return replay.Take(chunk); }).Run(root);
  return replay.Seen();
}

std::set<std::string> DirectoriesBelow(const std::string& root) {
  std::set<std::string> found{root};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_directory() && !entry.is_symlink()) found.insert(entry.path().string());
  }
  return found;
}

// A comb: a path depth folders deep, each folder with a second one beside
// the next and a file.
void MakeComb(const TempDir& dir, int depth) {
  std::string path = "k";
  for (int level = 0; level < depth; ++level) {
    dir.WriteFile(path + "/zahn/datei");
    path += "/k";
  }
  dir.WriteFile(path + "/ende");
}

// However few descriptors it may hold, the reading enters every directory
// once, depth first (each kLeft closes one entered), and holds no more than
// its budget beside the one being listed.
TEST(TreeReading, EntersEveryDirectoryOnceWithinItsDescriptors) {
  TempDir dir;
  MakeComb(dir, 30);
  for (const size_t maxOpen : {2, 3, 8, 64}) {
    SCOPED_TRACE(maxOpen);
    const size_t before = OpenDirectoryDescriptors();
    ScriptedListings source({});
    const Replayed seen = Read(dir.Path(), source, maxOpen);
    EXPECT_EQ(std::set<std::string>(seen.entered.begin(), seen.entered.end()), DirectoriesBelow(dir.Path()));
    EXPECT_EQ(seen.entered.size(), DirectoriesBelow(dir.Path()).size()) << "each once";
    EXPECT_EQ(seen.left, static_cast<int>(seen.entered.size()));
    EXPECT_TRUE(seen.balanced);
    EXPECT_TRUE(seen.notListed.empty());
    EXPECT_LE(source.MostDescriptorsWhileListing(), before + maxOpen + 1);
    EXPECT_EQ(OpenDirectoryDescriptors(), before);
  }
}

// A folder closed for want of descriptors, then replaced by another of its
// name while its first subdirectory was read: its other subdirectories are
// not read from the new one; they are gone from the place seen.
TEST(TreeReading, ReadsNoDirectoryThatTookTheClosedOnesPlace) {
  TempDir dir;
  for (const char* sub : {"a/b1/c/d", "a/b2", "a/b3"}) dir.WriteFile(std::string(sub) + "/datei");
  ScriptedListings source({});
  bool swapped = false;
  const Replayed seen = Read(dir.Path(), source, 2, [&](const TreeChunk& chunk, const std::string& path) {
    if (!swapped && chunk.kind == TreeChunk::Kind::kEntered && path.ends_with("/c/d")) {
      std::filesystem::rename(dir / "a", dir / "a-alt");
      for (const char* sub : {"a/b1", "a/b2", "a/b3"}) std::filesystem::create_directories(dir / sub);
      swapped = true;
    }
    return true;
  });
  ASSERT_TRUE(swapped);
  int gone = 0;
  for (const auto& [path, error] : seen.notListed) {
    EXPECT_EQ(error, ENOENT) << path;
    ++gone;
  }
  EXPECT_EQ(gone, 2) << "the two subdirectories of a left to read";
  for (const std::string& path : seen.entered) EXPECT_FALSE(path.ends_with("/b2") || path.ends_with("/b3")) << path;
}

// A directory that cannot be opened, one that cannot be listed, and one
// that runs out of descriptors once: the first two are left out with their
// errors, the third is read after room was made, and their siblings are read.
TEST(TreeReading, LeavesOutOnlyTheDirectoriesThatFail) {
  TempDir dir;
  // One level down, so that the reading has a directory above to close.
  for (const char* sub : {"verboten/x", "kaputt/x", "knapp/x", "gut/x"}) {
    dir.WriteFile("tiefer/" + std::string(sub) + "/datei");
  }
  ScriptedListings source({{"verboten", DirectoryScript{.openFails = EACCES}},
                           {"kaputt", DirectoryScript{.listFails = EIO}},
                           {"knapp", DirectoryScript{.outOfDescriptors = 1}}});
  const Replayed seen = Read(dir.Path(), source, 8);
  const std::map<std::string, int> expected{{dir / "tiefer/verboten", EACCES}, {dir / "tiefer/kaputt", EIO}};
  EXPECT_EQ(seen.notListed, expected);
  const std::set<std::string> entered(seen.entered.begin(), seen.entered.end());
  for (const char* read : {"tiefer/knapp", "tiefer/knapp/x", "tiefer/gut", "tiefer/gut/x"}) {
    EXPECT_TRUE(entered.contains(dir / read)) << read;
  }
}

// Told to stop halfway, the reading emits nothing more and leaves nothing
// open.
TEST(TreeReading, StopsWhenNoMoreChunksAreWantedAndClosesWhatItHeld) {
  TempDir dir;
  MakeComb(dir, 10);
  const size_t before = OpenDirectoryDescriptors();
  ScriptedListings source({});
  int taken = 0;
  const Replayed seen = Read(dir.Path(), source, 8, [&](const TreeChunk&, const std::string&) { return ++taken < 5; });
  EXPECT_EQ(taken, 5);
  EXPECT_EQ(seen.entered.size() + static_cast<size_t>(seen.left) + seen.notListed.size(), 5U);
  EXPECT_EQ(OpenDirectoryDescriptors(), before);
}

}  // namespace
}  // namespace zwirnel
