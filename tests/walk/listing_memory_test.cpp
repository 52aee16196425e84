#include "walk/listing_memory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "walk/tree_walk.h"

namespace zwirnel {
namespace {

using testing::TempDir;

class CountingVisitor : public TreeVisitor {
 public:
  void SubdirectoryMet(std::string_view) override {}
  void SubdirectoryNotListed(std::string_view, int) override {}
  void DirectoryEntered(std::string_view, const DirectoryIdentity&) override {}
  void DirectoryLeft() override {}
  void FileMet(std::string_view) override { ++files; }

  int files = 0;
};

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
  // a round of its own; the number of listings served again.
  size_t WalkedRound(const std::string& relative, bool complete, size_t limit = SIZE_MAX) {
    const size_t before = listings_->ListingsRecalled();
    listings_->BeginRound();
    WalkOptions options;
    options.listings = listings_;
    CountingVisitor visitor;
    WalkTree(relative.empty() ? dir_.Path() : dir_ / relative, visitor, options);
    listings_->EndRound(complete, limit);
    return listings_->ListingsRecalled() - before;
  }

  TempDir dir_;
  std::shared_ptr<ListingMemory> listings_ =
      std::make_shared<ListingMemory>(ListingMargins{std::chrono::milliseconds(50), std::chrono::milliseconds(50)});
};

TEST_F(KeptTree, AWholeRoundLetsGoOfWhatItDidNotMeetAndAStoppedOneKeepsIt) {
  struct {
    const char* name;
    bool secondComplete;
    size_t thirdServes;
  } specs[] = {{"the second round stopped", false, 4}, {"the second round whole", true, 2}};
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    listings_ =
        std::make_shared<ListingMemory>(ListingMargins{std::chrono::milliseconds(50), std::chrono::milliseconds(50)});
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

}  // namespace
}  // namespace zwirnel
