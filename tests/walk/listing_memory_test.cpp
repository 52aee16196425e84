#include "walk/listing_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files/unique_fd.h"
#include "support/address_space.h"
#include "support/deep_tree.h"
#include "support/temp_dir.h"
#include "walk/remembered_listings.h"
#include "walk/tree_walk.h"

namespace zwirnel {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class CountingVisitor : public TreeVisitor {
 public:
  void SubdirectoryMet(std::string_view) override {}
  void SubdirectoryNotListed(std::string_view, int) override { ++notListed; }
  void DirectoryEntered(std::string_view, const DirectoryIdentity&, bool recalled) override {
    if (recalled) ++recalledListings;
  }
  void DirectoryLeft() override {}
  void FileMet(std::string_view) override { ++files; }

  int files = 0;
  int notListed = 0;
  size_t recalledListings = 0;
};

constexpr ListingMargins kShortMargins{std::chrono::milliseconds(50)};

// A tree of four directories (the root, a, a/b and c), made long enough
// ago for short margins.
class KeptTree : public ::testing::Test {
 protected:
  KeptTree() {
    dir_.WriteFile("eins.txt");
    dir_.WriteFile("a/zwei.txt");
    dir_.WriteFile("a/b/drei.txt");
    dir_.WriteFile("c/vier.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  // Walks root (the tree's root, or a directory in it) with the memory in
  // a round of its own; the number of listings served again, which the walk
  // tells its visitor of too.
  size_t WalkedRound(const std::string& relative, bool complete, size_t limit = SIZE_MAX) {
    const size_t before = listings_->ListingsRecalled();
    listings_->BeginRound();
    WalkOptions options;
    options.source = std::make_shared<RememberedListings>(listings_);
    CountingVisitor visitor;
    WalkTree(relative.empty() ? dir_.Path() : dir_ / relative, visitor, options);
    listings_->EndRound(complete, limit);
    EXPECT_EQ(visitor.recalledListings, listings_->ListingsRecalled() - before);
    return listings_->ListingsRecalled() - before;
  }

  TempDir dir_;
  std::shared_ptr<ListingMemory> listings_ =
      std::make_shared<ListingMemory>(ListingMargins{std::chrono::milliseconds(50)});
};

TEST_F(KeptTree, AWholeRoundLetsGoOfWhatItDidNotMeetAndAStoppedOneKeepsIt) {
  struct {
    const char* name;
    bool secondComplete;
    size_t thirdServes;
  } specs[] = {{"the second round stopped", false, 4}, {"the second round whole", true, 2}};
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    listings_ = std::make_shared<ListingMemory>(kShortMargins);
    EXPECT_EQ(WalkedRound("", true), 0u);
    EXPECT_EQ(WalkedRound("a", spec.secondComplete), 2u);
    EXPECT_EQ(WalkedRound("", true), spec.thirdServes);
  }
}

TEST_F(KeptTree, ListingsThatCostMoreThanTheLimitAreLetGo) {
  WalkedRound("", true, 1);
  EXPECT_EQ(listings_->BytesKept(), 0u);
  EXPECT_EQ(WalkedRound("", true), 0u);
  EXPECT_GT(listings_->BytesKept(), 0u);
  EXPECT_EQ(WalkedRound("", true), 4u);
}

// A folder holding links is served again while each link leads to a
// folder, or not, as it did: a link to a folder is left out of the walk and
// any other stands as a file, and a link's target may change without the
// folder changing. The folder is walked as a root, opened, and below one,
// where a folder is looked at by name.
TEST(ListingMemory, ServesAFolderOfLinksWhileEachLeadsWhereItLed) {
  struct {
    const char* name;
    std::function<void(const TempDir& dir)> change;
    bool servedAgain;
    int files;  // the second walk hands over
  } specs[] = {
      {"nothing changed", [](const TempDir&) {}, true, 3},
      {"a link's file removed", [](const TempDir& dir) { fs::remove(dir / "ziel/datei"); }, true, 3},
      {"a link's file turned into a folder",
       [](const TempDir& dir) {
         fs::remove(dir / "ziel/datei");
         dir.MakeDir("ziel/datei");
       },
       false, 2},
      {"a link's folder turned into a file",
       [](const TempDir& dir) {
         fs::remove(dir / "ziel/ordner");
         dir.WriteFile("ziel/ordner");
       },
       false, 4},
  };
  for (const bool belowTheRoot : {false, true}) {
    for (const auto& spec : specs) {
      SCOPED_TRACE(std::string(spec.name) + (belowTheRoot ? ", below the root" : ", as the root"));
      TempDir dir;
      dir.WriteFile("ziel/datei");
      dir.MakeDir("ziel/ordner");
      dir.WriteFile("baum/q/eigen.txt");
      dir.WriteFile("baum/q/auch.txt");
      dir.MakeSymlink("../../ziel/datei", "baum/q/zu-datei");
      dir.MakeSymlink("../../ziel/ordner", "baum/q/zu-ordner");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const auto listings = std::make_shared<ListingMemory>(kShortMargins);
      WalkOptions options;
      options.source = std::make_shared<RememberedListings>(listings);
      const std::string root = dir / (belowTheRoot ? "baum" : "baum/q");
      CountingVisitor first;
      WalkTree(root, first, options);
      EXPECT_EQ(first.files, 3);
      spec.change(dir);
      CountingVisitor second;
      WalkTree(root, second, options);
      EXPECT_EQ(second.files, spec.files);
      EXPECT_EQ(second.recalledListings, (spec.servedAgain ? 1u : 0u) + (belowTheRoot ? 1u : 0u));
    }
  }
}

// Listings kept are taken in the order they were kept: of a folder read
// twice before they are taken in, the later reading stands.
TEST(ListingMemory, OfAFolderReadTwiceServesTheLaterReading) {
  TempDir dir;
  dir.WriteFile("alt.txt");
  ListingMemory listings(kShortMargins);
  // Reads the folder once its last change is old enough to be kept.
  const auto keptReading = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const UniqueFd fd(open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const DirectoryLook look = LookAtDirectory(fd.get()).value();
    listings.Keep(fd.get(), look, ReadDirectoryContents(fd.get(), {}));
    return look;
  };
  const DirectoryLook before = keptReading();
  dir.WriteFile("neu.txt");
  const DirectoryLook after = keptReading();
  listings.TakeInKept();
  const UniqueFd fd(open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const std::optional<DirectoryContents> served = listings.Recall(after, fd.get());
  ASSERT_TRUE(served.has_value());
  EXPECT_EQ(served->entries.size(), 2u);
  EXPECT_FALSE(listings.Recall(before, fd.get()).has_value());
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Keeps 200,000 listings of folder (under made-up identities), then takes
// them in with too little memory left for the table to grow to them all:
// the address space is limited to what the process uses, and blocks of 64
// KiB are taken while any come. Exit 0 when the last listing kept, taken in
// first, is served and the first is not.
void TakeInWithoutRoom(const std::string& folder) {
  ListingMemory listings(kShortMargins);
  const UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  DirectoryLook look = LookAtDirectory(fd.get()).value();
  const DirectoryContents contents = ReadDirectoryContents(fd.get(), {});
  constexpr ino_t kListings = 200000;
  for (ino_t inode = 1; inode <= kListings; ++inode) {
    look.identity.inode = inode;
    listings.Keep(fd.get(), look, contents);
  }
  std::vector<std::unique_ptr<char[]>> taken;
  taken.reserve(size_t{1} << 16);
  if (!testing::LimitAddressSpace(0)) _exit(3);
  try {
    while (taken.size() < taken.capacity()) taken.push_back(std::make_unique_for_overwrite<char[]>(64 << 10));
  } catch (const std::bad_alloc&) {
  }
  listings.TakeInKept();
  taken.clear();
  const auto served = [&](ino_t inode) {
    look.identity.inode = inode;
    return listings.Recall(look, fd.get()).has_value();
  };
  const bool last = served(kListings);
  const bool first = served(1);
  std::fprintf(stderr, "the last served: %d, the first: %d\n", last, first);
  _exit(last && !first ? 0 : 1);
}

// Listings that find no room as they are taken in are not kept (the next
// walk reads those folders again), and those taken in before are served.
TEST(ListingMemory, ListingsThatFindNoRoomAreNotKept) {
  TempDir dir;
  dir.WriteFile("datei.txt");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EXIT(TakeInWithoutRoom(dir.Path()), ::testing::ExitedWithCode(0), "the last served: 1, the first: 0");
}
#endif

// The kernel's own file systems list what it holds now, while their
// folders keep the times they had: nothing of them is kept, even with no
// margin at all.
TEST(ListingMemory, KeepsNothingOfFileSystemsWhoseFoldersTimesStandStill) {
  for (const char* root : {"/proc/sys/kernel", "/sys/kernel"}) {
    SCOPED_TRACE(root);
    const auto listings = std::make_shared<ListingMemory>(ListingMargins{std::chrono::seconds(0)});
    WalkOptions options;
    options.source = std::make_shared<RememberedListings>(listings);
    CountingVisitor visitor;
    if (WalkTree(root, visitor, options) != 0) continue;
    EXPECT_GT(visitor.files, 0);
    EXPECT_EQ(listings->BytesKept(), 0u);
  }
}

// Walks a chain of 300 directories twice with one memory, with at most 24
// descriptors for the whole process and every other directory changed
// between the walks: each changed one lies in a directory served from the
// memory, is opened there only to look at, and has to be opened again to be
// read. Exit 0 when the second walk hands over every file.
void WalkTwiceWithFewDescriptors(const std::string& root, size_t readersAhead) {
  const rlimit few{24, 24};
  setrlimit(RLIMIT_NOFILE, &few);
  const auto listings = std::make_shared<ListingMemory>(kShortMargins);
  WalkOptions options;
  options.source = std::make_shared<RememberedListings>(listings);
  options.readersAhead = readersAhead;
  options.listAheadFrom = std::chrono::nanoseconds(0);
  CountingVisitor first;
  WalkTree(root, first, options);
  std::string level = root;
  for (int depth = 1; depth <= 300; ++depth) {
    level += "/d";
    if (depth % 2 == 0) continue;
    const int fd = open((level + "/neu").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) _exit(3);
    close(fd);
  }
  CountingVisitor second;
  WalkTree(root, second, options);
  std::fprintf(stderr, "%d files, %d recalled\n", second.files, static_cast<int>(listings->ListingsRecalled()));
  _exit(second.files == 301 + 150 && second.notListed == 0 && listings->ListingsRecalled() >= 150 ? 0 : 1);
}

TEST(ListingMemory, ShortageOfDescriptorsWhileOpeningAgainLosesNothing) {
  TempDir dir;
  testing::MakeDirectoryChain(dir.Path(), 300, "d", "datei", testing::FilesAt::kEveryLevel);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (const size_t readers : {0, 3}) {
    SCOPED_TRACE(readers);
    EXPECT_EXIT(WalkTwiceWithFewDescriptors(dir.Path(), readers), ::testing::ExitedWithCode(0), "451 files");
  }
}

}  // namespace
}  // namespace zwirnel
