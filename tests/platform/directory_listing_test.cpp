/*
 * Builds small trees in a temporary folder, reads each listing until Next returns false and
 * compares the resulting map of names to attributes. Entries drains a listing opened by path
 * (ListAll) or from its parent (Subdirectory), so both ways can be compared as whole maps. The map
 * sorts by name, so the order of delivery does not matter.
 */
#include "platform/directory_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "support/temp_dir.h"

namespace zwirnel {
namespace {

using testing::TempDir;

// Every entry of a listing, by name, with its attributes.
std::map<std::string, int> Entries(DirectoryListing listing) {
  std::map<std::string, int> entries;
  TSearchRec entry;
  while (listing.Next(entry)) entries.emplace(entry.Name, entry.Attr);
  return entries;
}

std::map<std::string, int> ListAll(const std::string& directory) { return Entries(DirectoryListing(directory)); }

TEST(DirectoryListing, DeliversEveryKindOfEntryWithItsBits) {
  TempDir dir;
  dir.WriteFile("plain.txt");
  dir.WriteFile(".hidden");
  chmod(dir.WriteFile("readonly.txt").c_str(), 0444);
  dir.MakeDir("sub");
  dir.MakeDir(".hiddendir");
  dir.MakeSymlink("plain.txt", "link-to-file");
  dir.MakeSymlink("nowhere", "broken-link");
  dir.MakeSymlink("sub", "link-to-dir");
  dir.MakeSymlink(".", "link-to-self");

  // link-to-dir and link-to-self are made above but not expected, because links to directories are
  // not delivered; a link to a file or to nothing comes with attributes 0.
  const std::map<std::string, int> expected{
      {".", faDirectory | faHidden}, {"..", faDirectory | faHidden},
      {"plain.txt", 0},              {".hidden", faHidden},
      {"readonly.txt", 0},           {"sub", faDirectory},
      {".hiddendir", faDirectory | faHidden},
      {"link-to-file", 0},           {"broken-link", 0},
  };
  EXPECT_EQ(ListAll(dir.Path()), expected);
}

TEST(DirectoryListing, TrailingSlashMakesNoDifference) {
  TempDir dir;
  dir.WriteFile("a");
  EXPECT_EQ(ListAll(dir.Path()), ListAll(dir.Path() + "/"));
}

TEST(DirectoryListing, SubdirectoryIsOpenedThroughItsParentButNeverThroughALink) {
  TempDir dir;
  dir.WriteFile("sub/inner.txt");
  dir.MakeSymlink("sub", "link-to-sub");
  const DirectoryListing parent(dir.Path());
  EXPECT_EQ(Entries(parent.Subdirectory("sub")), ListAll(dir / "sub"));
  EXPECT_TRUE(Entries(parent.Subdirectory("link-to-sub")).empty());
  EXPECT_TRUE(Entries(parent.Subdirectory("missing")).empty());
}

TEST(DirectoryListing, ListingThatCannotStartDeliversNothing) {
  TempDir dir;
  // Even an empty folder would give "." and "..", so an empty map means the listing did not start.
  EXPECT_TRUE(ListAll(dir / "missing").empty());
  EXPECT_TRUE(ListAll(dir.WriteFile("file.txt")).empty());
  EXPECT_TRUE(ListAll("").empty());
}

}  // namespace
}  // namespace zwirnel
