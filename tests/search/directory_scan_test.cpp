#include "search/directory_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "recording_view.h"
#include "support/latency_mount.h"
#include "support/temp_dir.h"

namespace zwirnel {
namespace {

using testing::RecordingView;
using testing::TempDir;
using Lines = std::vector<std::string>;

// A view that hears of group members while the scan runs.
class EarlyMembersView : public RecordingView, public HearsMembersEarly {
 public:
  ViewAbilities Abilities() override { return {.membersEarly = wantsMembers ? this : nullptr}; }
  bool MemberFound(std::string_view path) override {
    membersFound.emplace_back(path);
    return true;
  }

  bool wantsMembers = false;
  Lines membersFound;
};

struct Scanner {
  explicit Scanner(const ScanRules& rules = {}, bool wantsMembers = false)
      : view(ViewWanting(wantsMembers)), scan{files, groups, view, counters, progress, rules} {}

  static EarlyMembersView ViewWanting(bool members) {
    EarlyMembersView view;
    view.wantsMembers = members;
    return view;
  }

  EarlyMembersView view;
  SearchCounters counters;
  ProgressDisplay progress{view, counters};
  FileList files;
  NameGroups groups;
  DirectoryScan scan;

  Lines Paths() const {
    Lines paths;
    // Keeps the list's own order, which the order tests rely on; SortedPaths is for tests where
    // the order a directory lists its entries in must not matter.
    for (size_t i = 0; i < files.Count(); ++i) files.AppendPath(i, paths.emplace_back());
    return paths;
  }
  Lines SortedPaths() const {
    Lines paths = Paths();
    std::sort(paths.begin(), paths.end());
    return paths;
  }
};

TEST(ScanDirectory, AddsEveryFileBelowWithItsRealPath) {
  TempDir dir;
  dir.WriteFile("Foto.JPG");
  dir.WriteFile(".versteckt");
  chmod(dir.WriteFile("nurlesen.txt").c_str(), 0444);
  dir.WriteFile("Unter/Tief/Datei.TXT");
  dir.MakeDir("leer/auch leer");

  Scanner scanner;
  scanner.scan.ScanDirectory(dir.Path());
  EXPECT_EQ(scanner.SortedPaths(),
            (Lines{dir / ".versteckt", dir / "Foto.JPG", dir / "Unter/Tief/Datei.TXT", dir / "nurlesen.txt"}));
  EXPECT_EQ(scanner.counters.FileCount, 4);
  // Unter, Unter/Tief, leer and leer/auch leer: the directory the scan starts from is not counted.
  EXPECT_EQ(scanner.counters.DirCount, 4);
}

ScanRules WithReadersAhead(size_t readers) {
  ScanRules rules;
  rules.readersAhead = readers;
  return rules;
}

// On a file system that answers each directory request late, where the
// threads listing ahead are at work, the scan shows, counts and adds what
// one reading thread alone gives, in the same order.
TEST(ScanDirectory, SameScanWhateverTheReadersAheadOnASlowFileSystem) {
#ifndef ZWIRNEL_LATENCY_FS
  GTEST_SKIP() << "built without the latency file system (libfuse3)";
#else
  TempDir dir;
  for (int i = 0; i < 6; ++i) {
    for (int k = 0; k < 6; ++k) {
      // Taking (i + k) % 4 repeats names within and across folders: Ordner0 has Bild0.JPG in both
      // unter0 and unter4. With the lower-case files this makes 36 + 36 = 72.
      dir.WriteFile("quelle/Ordner" + std::to_string(i) + "/unter" + std::to_string(k) + "/Bild" +
                    std::to_string((i + k) % 4) + ".JPG");
      dir.WriteFile("quelle/Ordner" + std::to_string(i) + "/bild" + std::to_string(k) + ".jpg");
    }
  }
  testing::LatencyMount mount(ZWIRNEL_LATENCY_FS, dir / "quelle", dir / "fern", 2);
  if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
  Scanner alone(WithReadersAhead(0));
  alone.scan.ScanDirectory(dir / "fern");
  // Without this check, scans that all found nothing would pass as equal.
  ASSERT_EQ(alone.files.Count(), 72u);
  for (const size_t readers : {2, 8}) {
    SCOPED_TRACE(readers);
    Scanner ahead(WithReadersAhead(readers));
    ahead.scan.ScanDirectory(dir / "fern");
    EXPECT_EQ(ahead.Paths(), alone.Paths());
    EXPECT_EQ(ahead.view.log, alone.view.log);
    EXPECT_EQ(ahead.view.field0History, alone.view.field0History);
    EXPECT_EQ(ahead.view.fields, alone.view.fields);
    EXPECT_EQ(ahead.counters.FileCount, alone.counters.FileCount);
    EXPECT_EQ(ahead.counters.DirCount, alone.counters.DirCount);
  }
  // Shows that requests really overlapped on the mount; equal results alone would not tell.
  EXPECT_GE(mount.MostAtOnce(), 3);
#endif
}

// A view whose user stops the search the first time it is kept responsive.
class StoppedWhenResponsiveView : public RecordingView, public StaysResponsive {
 public:
  ViewAbilities Abilities() override { return {.responsive = this}; }
  void StayResponsive() override { throw SearchStopped(); }
};

// Folders that hold only folders bring no refresh, and on a file system that
// answers each request late none of them keeps the walk waiting long: the
// view is still kept responsive, and its user can stop the walk there.
TEST(ScanDirectory, KeepsTheViewResponsiveInFoldersOfFolders) {
#ifndef ZWIRNEL_LATENCY_FS
  GTEST_SKIP() << "built without the latency file system (libfuse3)";
#else
  TempDir dir;
  for (int folder = 0; folder < 100; ++folder) {
    dir.MakeDir("quelle/e" + std::to_string(folder / 10) + "/f" + std::to_string(folder));
  }
  testing::LatencyMount mount(ZWIRNEL_LATENCY_FS, dir / "quelle", dir / "fern", 5);
  if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
  StoppedWhenResponsiveView view;
  SearchCounters counters;
  ProgressDisplay progress{view, counters};
  FileList files;
  NameGroups groups;
  DirectoryScan scan(files, groups, view, counters, progress);
  EXPECT_THROW(scan.ScanDirectory(dir / "fern"), SearchStopped);
  EXPECT_LT(counters.DirCount, 110);
#endif
}

TEST(ScanDirectory, TrailingSlashGivesTheSamePaths) {
  TempDir dir;
  dir.WriteFile("a/b.txt");
  Scanner without, with;
  without.scan.ScanDirectory(dir.Path());
  with.scan.ScanDirectory(dir.Path() + "/");
  EXPECT_EQ(without.Paths(), with.Paths());
  EXPECT_EQ(without.Paths(), Lines{dir / "a/b.txt"});
}

TEST(ScanDirectory, SubdirectoryFilesComeBeforeTheEntriesAfterIt) {
  TempDir dir;
  for (const char* name : {"a1", "a2", "a3", "a4"}) dir.WriteFile(name);
  for (const char* name : {"s1", "s2", "s3"}) dir.WriteFile(std::string("sub/") + name);
  Scanner scanner;
  scanner.scan.ScanDirectory(dir.Path());
  const Lines paths = scanner.Paths();
  ASSERT_EQ(paths.size(), 7u);
  const auto inSub = [&](const std::string& path) { return path.starts_with(dir / "sub/"); };
  const auto first = std::find_if(paths.begin(), paths.end(), inSub);
  // The file system may list sub before, between or after the other files, so only its three files
  // standing together is checked. With seven paths, three of them in sub, first + 3 cannot pass
  // the end.
  EXPECT_TRUE(std::all_of(first, first + 3, inSub));
}

TEST(ScanDirectory, LinksToDirectoriesAreNeitherEnteredNorCounted) {
  TempDir dir;
  dir.WriteFile("echt/datei.txt");
  dir.MakeSymlink(dir.Path(), "echt/schleife");
  dir.MakeSymlink("..", "echt/hoch");
  dir.MakeSymlink("datei.txt", "echt/verweis.txt");
  dir.MakeSymlink("nirgends", "echt/kaputt");
  Scanner scanner;
  scanner.scan.ScanDirectory(dir.Path());
  // The two links to directories, schleife and hoch, are left out, while a link to a file and a
  // dangling link are stored under their own paths.
  EXPECT_EQ(scanner.SortedPaths(), (Lines{dir / "echt/datei.txt", dir / "echt/kaputt", dir / "echt/verweis.txt"}));
  EXPECT_EQ(scanner.counters.DirCount, 1);
}

TEST(ScanDirectory, FileReachedTwiceCountsTwiceAndIsStoredOnce) {
  TempDir dir;
  dir.WriteFile("oben/unten/x.txt");
  Scanner scanner;
  scanner.scan.ScanDirectory(dir / "oben");
  scanner.scan.ScanDirectory(dir / "oben/unten");
  scanner.scan.ScanDirectory(dir / "oben/unten/");
  EXPECT_EQ(scanner.Paths(), Lines{dir / "oben/unten/x.txt"});
  // Each of the three scans counts the file again, though the list holds it once, even when the
  // source ends in a slash.
  EXPECT_EQ(scanner.counters.FileCount, 3);
}

// Each file that shares its name with another found before it is told by
// its path as the scan goes on, a file reached twice once; none that stands
// alone, and nothing to a view that does not ask. (A source of files of
// names of their own comes last, so that the grouping, a few files behind
// the scan, has grouped the others.)
TEST(ScanDirectory, TellsMembersByTheirPathsWhileItScans) {
  TempDir dir;
  Lines expected;
  for (int folder = 0; folder < 3; ++folder) {
    for (int file = 0; file < 20; ++file) {
      const std::string name =
          file < 4 ? "Gleich" + std::to_string(file) : "allein" + std::to_string(folder * 20 + file);
      const std::string path = dir.WriteFile("quelle/o" + std::to_string(folder) + "/" + name);
      if (file < 4) expected.push_back(path);
    }
  }
  for (int file = 0; file < 20; ++file) dir.WriteFile("danach/einzeln" + std::to_string(file));
  std::sort(expected.begin(), expected.end());
  for (const bool wants : {true, false}) {
    SCOPED_TRACE(wants ? "asked" : "not asked");
    Scanner scanner({}, wants);
    for (const char* source : {"quelle", "quelle/o1", "danach"}) scanner.scan.ScanDirectory(dir / source);
    Lines told = scanner.view.membersFound;
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, wants ? expected : Lines{});
  }
}

TEST(ScanDirectory, ShowsEachFileInTheStatusFields) {
  TempDir dir;
  dir.WriteFile("sub/Bericht.DOC");
  Scanner scanner;
  scanner.scan.ScanDirectory(dir.Path());
  EXPECT_EQ(scanner.view.fields[0], " Hinzu: Bericht.DOC");
  EXPECT_EQ(scanner.view.fields[1], "1");
  EXPECT_EQ(scanner.view.fields[2], "1");
  EXPECT_EQ(scanner.view.fields[3], "-");
}

// A view that repaints only now and then (less often than the scan asks
// for a refresh) is shown, at every repaint and once the scan is through,
// what a view shown every file's texts sees then: the file met last and the
// counts as they were when it was met, folders met after it not counted
// yet.
TEST(ScanDirectory, ShowsAtEachRepaintWhatEveryFilesTextsWouldShow) {
  TempDir dir;
  for (int folder = 0; folder < 7; ++folder) {
    for (int file = 0; file < 23; ++file) {
      dir.WriteFile("o" + std::to_string(folder) + "/f" + std::to_string(file));
    }
    dir.MakeDir("o" + std::to_string(folder) + "/leer/leerer");
  }
  std::vector<std::vector<std::array<std::string, 4>>> repainted;
  std::vector<std::array<std::string, 4>> last;
  for (const int dueEvery : {1, 2}) {
    testing::RepaintingView view(dueEvery);
    SearchCounters counters;
    ProgressDisplay progress(view, counters);
    FileList files;
    NameGroups groups;
    {
      DirectoryScan scan(files, groups, view, counters, progress);
      scan.ScanDirectory(dir.Path());
    }
    repainted.push_back(view.repainted);
    last.push_back(view.fields);
  }
  ASSERT_EQ(repainted[0].size(), 7u * 23u / 51u);
  for (size_t k = 0; k < repainted[0].size(); ++k) EXPECT_EQ(repainted[0][k][2], std::to_string(51 * (k + 1)));
  EXPECT_EQ(repainted[1], (std::vector<std::array<std::string, 4>>{repainted[0][1]}));
  EXPECT_EQ(last[1], last[0]);
  EXPECT_EQ(last[0][2], "161");
}

TEST(ScanDirectory, EmptyDirectoriesCountButLeaveTheFieldsAlone) {
  TempDir dir;
  dir.MakeDir("a/b/c");
  dir.MakeDir("d");
  Scanner scanner;
  scanner.scan.ScanDirectory(dir.Path());
  EXPECT_EQ(scanner.counters.DirCount, 4);
  EXPECT_EQ(scanner.counters.FileCount, 0);
  // Fields 0 to 2 stay empty because no file was found; only field 3 is written.
  EXPECT_EQ(scanner.view.fields, (std::array<std::string, 4>{"", "", "", " /"}));
}

TEST(ScanDirectory, MissingDirectoryOrFileAddsNothing) {
  TempDir dir;
  Scanner scanner;
  scanner.scan.ScanDirectory(dir / "fehlt");
  // A source that is itself a file is not added as one.
  scanner.scan.ScanDirectory(dir.WriteFile("datei.txt"));
  EXPECT_EQ(scanner.files.Count(), 0u);
  EXPECT_EQ(scanner.counters.DirCount + scanner.counters.FileCount, 0);
}

}  // namespace
}  // namespace zwirnel
