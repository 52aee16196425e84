// A search that serves the listings kept from the search before must give
// exactly what a fresh program's search gives, whatever changed between them.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "searched.h"
#include "support/latency_mount.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "walk/listing_memory.h"

namespace zwirnel {
namespace {

namespace fs = std::filesystem;
using testing::Searched;
using testing::TempDir;
using Lines = std::vector<std::string>;

// A tree with duplicates in several places, a quiet part that no case
// touches, and a link to a file.
void MakeTree(const TempDir& dir) {
  dir.WriteFile("q/a/Bild.jpg");
  dir.WriteFile("q/a/unter/bild.JPG");
  dir.WriteFile("q/a/unter/tief/brief.txt");
  dir.WriteFile("q/b/Brief.txt");
  dir.WriteFile("q/b/notiz.md");
  dir.WriteFile("q/ruhig/eins/Notiz.md");
  dir.WriteFile("q/ruhig/zwei/lied.mp3");
  dir.WriteFile("q/ruhig/zwei/drei/Lied.mp3");
  dir.WriteFile("ziel/lied.mp3");
  dir.MakeDir("ziel/ordner");
  dir.MakeSymlink("../../ziel/lied.mp3", "q/links/zeiger");
  dir.WriteFile("q/links/da.txt");
  dir.WriteFile("andere/bild.jpg");
}

Lines JustQ(const TempDir& dir) { return {dir / "q"}; }

struct Change {
  const char* name;
  std::function<void(const TempDir& dir)> make;
  // The sources of the second search.
  std::function<Lines(const TempDir& dir)> sources = JustQ;
  // Whether the second search meets what the first met and takes its
  // groups, in the tree and in the tree without its links.
  bool sameFiles = false;
  bool sameFilesWithoutLinks = false;
};

const Change kChanges[] = {
    {"nothing", [](const TempDir&) {}, JustQ, true, true},
    {"a file added", [](const TempDir& dir) { dir.WriteFile("q/a/unter/tief/NOTIZ.MD"); }},
    {"a file added and the folder's modification time set back, as an archiver does",
     [](const TempDir& dir) {
       const fs::file_time_type modified = fs::last_write_time(dir / "q/b");
       dir.WriteFile("q/b/bild.jpg");
       fs::last_write_time(dir / "q/b", modified);
     }},
    {"a file removed", [](const TempDir& dir) { fs::remove(dir / "q/a/unter/bild.JPG"); }},
    {"a file renamed within its directory",
     [](const TempDir& dir) { fs::rename(dir / "q/b/notiz.md", dir / "q/b/anders.md"); }},
    {"a directory renamed within its parent",
     [](const TempDir& dir) { fs::rename(dir / "q/a/unter", dir / "q/a/drunter"); }},
    {"a directory moved into another",
     [](const TempDir& dir) { fs::rename(dir / "q/a/unter/tief", dir / "q/b/tief"); }},
    {"a subdirectory swapped for a link to a directory",
     [](const TempDir& dir) {
       fs::rename(dir / "q/a/unter", dir / "weg");
       dir.MakeSymlink("../../weg", "q/a/unter");
     }},
    {"a link swapped for a directory",
     [](const TempDir& dir) {
       fs::remove(dir / "q/links/zeiger");
       dir.WriteFile("q/links/zeiger/lied.MP3");
     }},
    {"a link's target turned from a file into a directory",
     [](const TempDir& dir) {
       fs::remove(dir / "ziel/lied.mp3");
       dir.MakeDir("ziel/lied.mp3");
     },
     JustQ, false, true},
    {"a link's target removed", [](const TempDir& dir) { fs::remove(dir / "ziel/lied.mp3"); }, JustQ, true, true},
    {"a file swapped for a directory of the same name",
     [](const TempDir& dir) {
       fs::remove(dir / "q/b/Brief.txt");
       dir.WriteFile("q/b/Brief.txt/drin.txt");
     }},
    {"a subtree removed", [](const TempDir& dir) { fs::remove_all(dir / "q/a"); }},
    {"a source added", [](const TempDir&) {},
     [](const TempDir& dir) {
       return Lines{dir / "q", dir / "andere"};
     }},
    {"a source replaced by one inside it", [](const TempDir&) {},
     [](const TempDir& dir) { return Lines{dir / "q/ruhig"}; }},
};

TEST(SecondSearch, GivesWhatAFreshSearchGivesAfterEachKindOfChange) {
  for (const bool withLinks : {true, false}) {
    for (const Change& change : kChanges) {
      SCOPED_TRACE(std::string(change.name) + (withLinks ? "" : ", the tree without links"));
      TempDir dir;
      MakeTree(dir);
      if (!withLinks) fs::remove_all(dir / "q/links");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const auto listings = testing::ListingMemoryOfShortMargins();
      const auto groups = std::make_shared<GroupsMemory>();
      Searched(JustQ(dir), listings, groups);
      EXPECT_GT(groups->BytesKept(), 0u);
      change.make(dir);
      const Lines sources = change.sources(dir);
      const size_t recalledBefore = listings->ListingsRecalled();
      const auto second = Searched(sources, listings, groups);
      EXPECT_EQ(*second, *Searched(sources, nullptr));
      EXPECT_GT(listings->ListingsRecalled(), recalledBefore) << "nothing was served again";
      EXPECT_EQ(groups->TimesTaken(), (withLinks ? change.sameFiles : change.sameFilesWithoutLinks) ? 1u : 0u);
    }
  }
}

// Searches the tree twice, and between the two swaps two directories of
// one file each by binding each over the other, in a mount namespace of its
// own so that nothing outside sees the binds. Exits 0 when the second
// search gave what a fresh one gives, found the swapped file at its new
// place and took no groups; 1 otherwise; 2 where nothing can be bound.
constexpr int kCannotBind = 2;

void SearchAcrossASwapByBinds(const TempDir& dir) {
  const auto listings = testing::ListingMemoryOfShortMargins();
  const auto groups = std::make_shared<GroupsMemory>();
  Searched(JustQ(dir), listings, groups);
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    _exit(kCannotBind);
  }
  const std::string deep = dir / "q/a/unter/tief";
  const std::string other = dir / "q/ruhig/zwei/drei";
  const std::string aside = dir / "beiseite";
  for (const auto& [from, over] : {std::pair{other, aside}, std::pair{deep, other}, std::pair{aside, deep}}) {
    if (mount(from.c_str(), over.c_str(), nullptr, MS_BIND, nullptr) != 0) _exit(kCannotBind);
  }
  const auto second = Searched(JustQ(dir), listings, groups);
  const std::string swapped = ": " + deep + "/Lied.mp3";
  const bool foundSwapped = std::any_of(second->view.log.begin(), second->view.log.end(),
                                        [&](const std::string& line) { return line.ends_with(swapped); });
  _exit(*second == *Searched(JustQ(dir), nullptr) && foundSwapped && groups->TimesTaken() == 0 ? 0 : 1);
}

// Every listing is served again after the swap, and the search finds as
// many files, yet in another order and at other paths: the groups kept are
// not taken.
TEST(SecondSearch, FollowsTwoDirectoriesOfTheTreeSwappedByBinds) {
  TempDir dir;
  MakeTree(dir);
  fs::remove_all(dir / "q/links");
  dir.MakeDir("beiseite");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) SearchAcrossASwapByBinds(dir);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotBind) GTEST_SKIP() << "no directories can be bound here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A view that shows a report repeated by a mark for each group.
class RepeatingView : public testing::RecordingView, public HearsReportBounds, public RepeatsReports {
 public:
  ViewAbilities Abilities() override { return {.reportBounds = this, .repeats = this}; }
  void ReportBegins(bool sameAsLastWhole) override { sameAsLast.push_back(sameAsLastWhole); }
  void ReportEnds(bool) override {}
  bool RepeatsReport() const override { return true; }
  void RepeatGroup() override { log.emplace_back("(repeated)"); }

  std::vector<bool> sameAsLast;
};

// A log with the lines of each group in it replaced by the mark.
Lines WithGroupsMarked(const Lines& log) {
  Lines marked;
  for (size_t line = 0; line < log.size(); ++line) {
    if (log[line] != " " || line + 1 == log.size() || log[line + 1] != "<--------- Gleichnamige Dateien gefunden.") {
      marked.push_back(log[line]);
      continue;
    }
    marked.emplace_back("(repeated)");
    for (line += 2; line < log.size() && std::isdigit(static_cast<unsigned char>(log[line][0])); ++line) {
    }
    --line;
  }
  return marked;
}

// Where the search before met the same files, the view is told so and,
// repeating that report, gets each group in order, and the status fields
// and counters a fresh search shows; where they are not the same, it is
// not told so.
TEST(SecondSearch, AViewRepeatsTheReportBeforeWhereTheFilesAreTheSame) {
  TempDir dir;
  MakeTree(dir);
  fs::remove_all(dir / "q/links");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto listings = testing::ListingMemoryOfShortMargins();
  const auto groups = std::make_shared<GroupsMemory>();
  const auto repeated = [&] {
    auto view = std::make_unique<RepeatingView>();
    SearchCounters counters;
    ScanRules rules;
    rules.listings = listings;
    rules.groups = groups;
    RunSearch(
        *view, counters, [&] { return JustQ(dir); }, rules);
    EXPECT_EQ(counters.FileCount, Searched(JustQ(dir), nullptr)->counters.FileCount);
    return view;
  };
  EXPECT_EQ(repeated()->sameAsLast, std::vector<bool>{false});
  const auto second = repeated();
  const auto fresh = Searched(JustQ(dir), nullptr);
  EXPECT_EQ(second->sameAsLast, std::vector<bool>{true});
  EXPECT_EQ(second->log, WithGroupsMarked(fresh->view.log));
  EXPECT_EQ(std::count(second->log.begin(), second->log.end(), "(repeated)"), 4);
  EXPECT_EQ(second->fields, fresh->view.fields);
  EXPECT_EQ(second->field0History, fresh->view.field0History);
  dir.WriteFile("q/b/neu.txt");
  EXPECT_EQ(repeated()->sameAsLast, std::vector<bool>{false});
}

// A search stopped while it walks reports what it met, as one without
// anything kept does, and leaves the groups kept for the next whole one.
TEST(SecondSearch, AStoppedSearchReportsWhatItMetAndLeavesTheGroupsKept) {
  TempDir dir;
  MakeTree(dir);
  fs::remove_all(dir / "q/links");
  for (int i = 0; i < 200; ++i) dir.WriteFile("q/viel/datei" + std::to_string(i));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto listings = testing::ListingMemoryOfShortMargins();
  const auto groups = std::make_shared<GroupsMemory>();
  Searched(JustQ(dir), listings, groups);
  const auto stoppedAtFirstRefresh = [&](const std::shared_ptr<ListingMemory>& kept,
                                         const std::shared_ptr<GroupsMemory>& memory) {
    testing::StoppingView view(1);
    SearchCounters counters;
    ScanRules rules;
    rules.listings = kept;
    rules.groups = memory;
    RunSearch(
        view, counters, [&] { return JustQ(dir); }, rules);
    return view.log;
  };
  const Lines stopped = stoppedAtFirstRefresh(listings, groups);
  EXPECT_EQ(stopped, stoppedAtFirstRefresh(nullptr, nullptr));
  EXPECT_EQ(stopped.back(), "Abgebrochen.");
  EXPECT_EQ(groups->TimesTaken(), 0u);
  EXPECT_EQ(*Searched(JustQ(dir), listings, groups), *Searched(JustQ(dir), nullptr));
  EXPECT_EQ(groups->TimesTaken(), 1u);
  EXPECT_EQ(*Searched(JustQ(dir), listings, groups), *Searched(JustQ(dir), nullptr));
  EXPECT_EQ(groups->TimesTaken(), 2u);
}

// The memory kept by a whole search, listings and groups, stays under 50
// bytes a file on a tree of short names, and once part of the tree is gone,
// so is its part.
TEST(SecondSearch, KeptListingsCostLittleAndGoWithTheirDirectories) {
  TempDir dir;
  for (int folder = 0; folder < 200; ++folder) {
    for (int file = 0; file < 50; ++file) {
      dir.WriteFile("q/ordner" + std::to_string(folder / 20) + "/unter" + std::to_string(folder) + "/IMG_" +
                    std::to_string(1000 + file) + ".jpg");
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto listings = testing::ListingMemoryOfShortMargins();
  const auto groups = std::make_shared<GroupsMemory>();
  Searched(JustQ(dir), listings, groups);
  const size_t kept = listings->BytesKept();
  EXPECT_GT(kept, 10000u * 12);
  EXPECT_GT(groups->BytesKept(), 10000u * 4);
  EXPECT_LE(kept + groups->BytesKept(), 10000u * 50);
  fs::remove_all(dir / "q/ordner0");
  Searched(JustQ(dir), listings, groups);
  EXPECT_LT(listings->BytesKept(), kept - 20u * 50 * 12);
}

// Folders of a single file each would cost more than 50 bytes a file:
// nothing is kept of them, nor their groups.
TEST(SecondSearch, KeepsNothingOfATreeOfFoldersWithAFileEach) {
  TempDir dir;
  for (int folder = 0; folder < 2000; ++folder) {
    dir.WriteFile("q/o" + std::to_string(folder % 40) + "/u" + std::to_string(folder) + "/a.txt");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto listings = testing::ListingMemoryOfShortMargins();
  const auto groups = std::make_shared<GroupsMemory>();
  Searched(JustQ(dir), listings, groups);
  EXPECT_EQ(listings->BytesKept(), 0u);
  EXPECT_EQ(groups->BytesKept(), 0u) << "no walk could take them";
  dir.WriteFile("q/o1/A.TXT");
  EXPECT_EQ(*Searched(JustQ(dir), listings, groups), *Searched(JustQ(dir), nullptr));
}

// A second search as user 65534, after a folder was closed to that user or
// opened again: the memory never lists what the user may not list.
void SearchTwiceAcrossAChangeOfPermissions(const std::string& root, mode_t before, mode_t after) {
  if (setgid(testing::kNobody) != 0 || setuid(testing::kNobody) != 0) _exit(2);
  if (chmod((root + "/zu").c_str(), before) != 0) _exit(3);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto listings = testing::ListingMemoryOfShortMargins();
  const auto groups = std::make_shared<GroupsMemory>();
  Searched({root}, listings, groups);
  if (chmod((root + "/zu").c_str(), after) != 0) _exit(3);
  _exit(*Searched({root}, listings, groups) == *Searched({root}, nullptr) ? 0 : 1);
}

TEST(SecondSearch, FollowsAFolderClosedAndOpenedToAnUnprivilegedUser) {
  if (!testing::RunningAsRoot()) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  TempDir dir;
  dir.WriteFile("zu/brief.txt");
  dir.WriteFile("zu/innen/Brief.txt");
  dir.WriteFile("offen/BRIEF.TXT");
  testing::RunCommand({"chown", "-R", std::to_string(testing::kNobody), dir.Path()});
  struct {
    const char* name;
    mode_t before;
    mode_t after;
  } specs[] = {{"closed", 0755, 0}, {"unreadable", 0755, 0311}, {"opened", 0, 0755}};
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    EXPECT_EXIT(SearchTwiceAcrossAChangeOfPermissions(dir.Path(), spec.before, spec.after),
                ::testing::ExitedWithCode(0), "");
  }
}

#ifdef ZWIRNEL_LATENCY_FS

// A file system placed on a subdirectory between two searches shows its
// own tree in the second, and the first tree again once it is gone.
TEST(SecondSearch, FollowsAFileSystemMountedOnASubdirectoryAndUnmounted) {
  TempDir dir;
  MakeTree(dir);
  dir.WriteFile("anderswo/Bild.JPG");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto listings = testing::ListingMemoryOfShortMargins();
  const auto groups = std::make_shared<GroupsMemory>();
  Searched(JustQ(dir), listings, groups);
  {
    testing::LatencyMount mount(ZWIRNEL_LATENCY_FS, dir / "anderswo", dir / "q/ruhig/eins", 0);
    if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
    const auto mounted = Searched(JustQ(dir), listings, groups);
    EXPECT_EQ(*mounted, *Searched(JustQ(dir), nullptr));
    const std::string mountedFile = dir / "q/ruhig/eins/Bild.JPG";
    EXPECT_TRUE(std::any_of(mounted->view.log.begin(), mounted->view.log.end(),
                            [&](const std::string& line) { return line.ends_with(": " + mountedFile); }));
  }
  EXPECT_EQ(*Searched(JustQ(dir), listings, groups), *Searched(JustQ(dir), nullptr));
}

// Waits until a new tick of a clock that counts in ticks of the given
// seconds has just begun.
void WaitForANewTick(int seconds) {
  using std::chrono::system_clock;
  const auto since = system_clock::now().time_since_epoch();
  const auto tick = std::chrono::seconds(seconds);
  std::this_thread::sleep_for(tick - since % tick + std::chrono::milliseconds(20));
}

// Two folders with a file each, mirrored through a file system whose times
// count in two-second ticks.
class CoarseTimes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.WriteFile("quelle/ordner/brief.txt");
    dir.WriteFile("quelle/anderer/Brief.txt");
    mount.emplace(ZWIRNEL_LATENCY_FS, dir / "quelle", dir / "grob", 0, 2);
    if (!mount->Mounted()) GTEST_SKIP() << mount->Why();
  }

  TempDir dir;
  std::optional<testing::LatencyMount> mount;
  const Lines sources{dir / "grob"};
};

// A file system whose times count in two-second ticks: a folder changed
// twice within one tick, with a search between, keeps the times it had. A
// FUSE program gives what times it likes, so its folders are read afresh at
// every search, whatever the margin, and long after their last change too.
TEST_F(CoarseTimes, ASecondSearchReadsAFuseFileSystemAfreshWhateverTheMargin) {
  struct {
    const char* name;
    ListingMargins margins;
  } specs[] = {
      {"the memory's own margins", ListingMargins{}},
      {"no margin", ListingMargins{std::chrono::seconds(0)}},
  };
  int round = 0;
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    const auto listings = std::make_shared<ListingMemory>(spec.margins);
    const auto groups = std::make_shared<GroupsMemory>();
    WaitForANewTick(2);
    dir.WriteFile("quelle/ordner/erste" + std::to_string(round) + ".txt");
    Searched(sources, listings, groups);
    dir.WriteFile("quelle/ordner/ZWEITE" + std::to_string(round) + ".txt");
    dir.WriteFile("quelle/anderer/zweite" + std::to_string(round++) + ".txt");
    EXPECT_EQ(*Searched(sources, listings, groups), *Searched(sources, nullptr));
    std::this_thread::sleep_for(std::chrono::seconds(3));  // past the tick and the margin
    Searched(sources, listings, groups);
    EXPECT_EQ(*Searched(sources, listings, groups), *Searched(sources, nullptr));
    EXPECT_EQ(listings->ListingsRecalled(), 0u);
    EXPECT_EQ(listings->BytesKept(), 0u);
  }
}

#endif

}  // namespace
}  // namespace zwirnel
