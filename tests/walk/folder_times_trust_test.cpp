// Which file systems' folders may have their listings served again, and
// through which mount: another image mounted at the same place may bring
// the same device number, inode numbers and times. Each case mounts in a
// mount namespace of its own (RunWithPrivateMounts).
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "support/private_mounts.h"
#include "support/temp_dir.h"
#include "walk/listing_memory.h"
#include "walk/remembered_listings.h"
#include "walk/tree_walk.h"

namespace zwirnel {
namespace {

using testing::TempDir;

class IgnoringVisitor : public TreeVisitor {
 public:
  void SubdirectoryMet(std::string_view) override {}
  void SubdirectoryNotListed(std::string_view, int) override {}
  void DirectoryEntered(std::string_view, const DirectoryIdentity&, bool) override {}
  void DirectoryLeft() override {}
  void FileMet(std::string_view) override {}
};

constexpr ListingMargins kShortMargins{std::chrono::milliseconds(50)};

// How many listings a walk of root served from what the walks before kept.
size_t ServedByAWalk(ListingMemory& listings, const std::string& root) {
  const size_t before = listings.ListingsRecalled();
  listings.BeginRound();
  WalkOptions options;
  options.source =
      std::make_shared<RememberedListings>(std::shared_ptr<ListingMemory>(&listings, [](ListingMemory*) {}));
  IgnoringVisitor visitor;
  WalkTree(root, visitor, options);
  listings.EndRound(true, SIZE_MAX);
  return listings.ListingsRecalled() - before;
}

// Four folders, below root.
void MakeSmallTree(const TempDir& dir, const std::string& root) {
  dir.WriteFile(root + "/eins.txt");
  dir.WriteFile(root + "/a/zwei.txt");
  dir.WriteFile(root + "/a/b/drei.txt");
  dir.MakeDir(root + "/c");
}

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

using Outcome = testing::CaseOutcome;

Outcome Skipped(const std::string& why) { return {Outcome::Kind::kSkipped, why}; }

// Passed when they are equal, else failed, saying what was seen.
Outcome Expected(bool asExpected, const std::string& seen) {
  return {asExpected ? Outcome::Kind::kPassed : Outcome::Kind::kFailed, seen};
}

// Runs a case in a process of its own with a mount namespace of its own.
void RunMounting(const std::function<Outcome()>& body) {
  const Outcome outcome = testing::RunWithPrivateMounts(body);
  if (outcome.kind == Outcome::Kind::kSkipped) GTEST_SKIP() << outcome.message;
  EXPECT_EQ(outcome.kind, Outcome::Kind::kPassed) << outcome.message;
}

struct FileSystemCase {
  const char* name;
  // Mounts a file system of the kind at dir/m with a small tree on it;
  // false when it cannot be had here.
  std::function<bool(const TempDir& dir)> mountWithTree;
  bool servedAgain;
};

void PrintTo(const FileSystemCase& spec, std::ostream* out) { *out << spec.name; }

bool MountedWritable(const TempDir& dir, const char* type, const std::string& data) {
  if (mount("zwirnel", (dir / "m").c_str(), type, 0, data.c_str()) != 0) return false;
  MakeSmallTree(dir, "m");
  return true;
}

bool MountedImage(const TempDir& dir, const std::string& make) {
  MakeSmallTree(dir, "baum");
  return Run(make) && Run("mount -o loop,ro " + dir / "bild" + " " + dir / "m");
}

const FileSystemCase kFileSystems[] = {
    {"tmpfs", [](const TempDir& dir) { return MountedWritable(dir, "tmpfs", "size=1m"); }, true},
    {"ext4",
     [](const TempDir& dir) {
       MakeSmallTree(dir, "baum");
       return Run("mkfs.ext4 -q -d " + dir / "baum" + " " + dir / "bild" + " 1M") &&
              Run("mount -o loop " + dir / "bild" + " " + dir / "m");
     },
     true},
    // Not known to keep its folders' times as the kernel's own do.
    {"ramfs", [](const TempDir& dir) { return MountedWritable(dir, "ramfs", ""); }, false},
    {"overlayfs",
     [](const TempDir& dir) {
       MakeSmallTree(dir, "unten");
       dir.MakeDir("oben");
       dir.MakeDir("arbeit");
       return MountedWritable(dir, "overlay",
                              "lowerdir=" + dir / "unten" + ",upperdir=" + dir / "oben" + ",workdir=" + dir / "arbeit");
     },
     false},
    {"squashfs",
     [](const TempDir& dir) {
       return MountedImage(dir, "mksquashfs " + dir / "baum" + " " + dir / "bild" + " -all-time 1 -mkfs-time 1");
     },
     false},
    {"erofs",
     [](const TempDir& dir) { return MountedImage(dir, "mkfs.erofs -T1 " + dir / "bild" + " " + dir / "baum"); },
     false},
};

class OnFileSystem : public ::testing::TestWithParam<FileSystemCase> {};

TEST_P(OnFileSystem, ListingsAreServedAgainOnlyWhereTheKernelKeepsTheFoldersTimes) {
  const FileSystemCase& spec = GetParam();
  TempDir dir;
  dir.MakeDir("m");
  RunMounting([&] {
    if (!spec.mountWithTree(dir)) return Skipped(std::string("no ") + spec.name + " can be mounted here");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ListingMemory listings(kShortMargins);
    ServedByAWalk(listings, dir / "m");
    const size_t served = ServedByAWalk(listings, dir / "m");  // of four folders, and ext4's lost+found
    return Expected(spec.servedAgain ? served >= 4 : served == 0, std::to_string(served) + " listings served again");
  });
}

INSTANTIATE_TEST_SUITE_P(Kinds, OnFileSystem, ::testing::ValuesIn(kFileSystems),
                         [](const auto& kind) { return std::string(kind.param.name); });

// The same file system mounted again at the same place brings the same
// device number, inode numbers and times: only the mount's identity tells
// that what lies there may have changed meanwhile. Its listings are read
// afresh once, and are served again from then on.
TEST(ListingMemory, AFileSystemMountedAgainAtThePlaceIsReadAfreshOnce) {
  TempDir dir;
  dir.MakeDir("m");
  dir.MakeDir("bleibt");
  RunMounting([&] {
    const std::string kept = dir / "bleibt";
    const std::string place = dir / "m";
    const Outcome cannot = Skipped("no tmpfs can be mounted and bound here");
    if (mount("zwirnel", kept.c_str(), "tmpfs", 0, "size=1m") != 0) return cannot;
    MakeSmallTree(dir, "bleibt");
    if (mount(kept.c_str(), place.c_str(), nullptr, MS_BIND, nullptr) != 0) return cannot;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ListingMemory listings(kShortMargins);
    ServedByAWalk(listings, place);
    const size_t sameMount = ServedByAWalk(listings, place);
    if (umount(place.c_str()) != 0 || mount(kept.c_str(), place.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      return cannot;
    }
    const size_t mountedAgain = ServedByAWalk(listings, place);
    const size_t thenTheSameMount = ServedByAWalk(listings, place);
    return Expected(sameMount == 4 && mountedAgain == 0 && thenTheSameMount == 4,
                    "served: " + std::to_string(sameMount) + " through the same mount, " +
                        std::to_string(mountedAgain) + " mounted again, then " + std::to_string(thenTheSameMount));
  });
}

}  // namespace
}  // namespace zwirnel
