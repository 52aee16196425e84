#include "search/search_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/files/exceptions.h"
#include "recording_view.h"
#include "support/latency_mount.h"
#include "support/temp_dir.h"

namespace zwirnel {
namespace {

using testing::RecordingView;
using testing::StoppingView;
using testing::TempDir;
using Lines = std::vector<std::string>;

// The status text starts with a space, unlike the log line "Fertig.".
const std::array<std::string, 4> kResetFields{" Fertig.", "", "", ""};

SourceListLoader Sources(Lines sources) {
  // The loader holds its own copy of the list, so it can be called after the argument is gone.
  return [sources] { return sources; };
}

TEST(RunSearch, ReportsGroupsOfARealTree) {
  TempDir dir;
  dir.WriteFile("c/daten/bericht.doc");
  dir.WriteFile("d/backup/Bericht.DOC");
  dir.WriteFile("d/backup/einzeln.txt");
  RecordingView view;
  SearchCounters counters;
  RunSearch(view, counters, Sources({dir / "c", dir / "d"}));
  EXPECT_EQ(view.log,
            (Lines{"Lade Quellenliste.", "Durchsuche Verzeichnisse nach Dateien.", "Dateidoppel werden gesucht.", " ",
                   "<--------- Gleichnamige Dateien gefunden.", "0: " + dir / "c/daten/bericht.doc",
                   "1: " + dir / "d/backup/Bericht.DOC", " ", "Fertig."}));
  EXPECT_EQ(view.fields, kResetFields);
  EXPECT_EQ(counters.FileCount, 3);
  // The directories below the sources are counted, here daten and backup, but not the sources c
  // and d themselves.
  EXPECT_EQ(counters.DirCount, 2);
}

// A view that offers every ability it can answer as a view without it
// would, and counts how often the search asks what it offers.
class AskCountingView : public RecordingView,
                        public HearsReportBounds,
                        public HearsMembersEarly,
                        public PacesRepaints,
                        public StaysResponsive {
 public:
  ViewAbilities Abilities() override {
    ++asked;
    return {.reportBounds = this, .membersEarly = this, .repaints = this, .responsive = this};
  }
  void ReportBegins(bool) override {}
  void ReportEnds(bool) override {}
  bool MemberFound(std::string_view) override { return true; }
  bool RefreshWouldRepaint() const override { return true; }
  void StayResponsive() override {}

  int asked = 0;
};

// The search asks a view what it offers as it begins, as often for a tree
// of thousands of files in hundreds of groups as for one of two files, and
// abilities that answer as their absence would change nothing it shows.
TEST(RunSearch, AsksWhatTheViewOffersAsItBeginsAndNeverPerFile) {
  TempDir small;
  small.WriteFile("a/x.txt");
  small.WriteFile("b/X.TXT");
  TempDir large;
  for (int file = 0; file < 3000; ++file) {
    large.WriteFile("d" + std::to_string(file % 30) + "/n" + std::to_string(file % 700) + ".txt");
  }
  AskCountingView fewFiles;
  AskCountingView manyFiles;
  RecordingView plain;
  SearchCounters counters;
  RunSearch(fewFiles, counters, Sources({small.Path()}));
  RunSearch(manyFiles, counters, Sources({large.Path()}));
  RunSearch(plain, counters, Sources({large.Path()}));
  EXPECT_GT(fewFiles.asked, 0);
  EXPECT_EQ(manyFiles.asked, fewFiles.asked);
  EXPECT_EQ(manyFiles.log, plain.log);
  EXPECT_EQ(manyFiles.fields, plain.fields);
}

TEST(RunSearch, ShapesOfTheReport) {
  TempDir dir;
  const std::string single = dir.WriteFile("single/only.txt");
  const std::string empty = dir.MakeDir("empty");
  // Without sources the log ends early and has no "Fertig.", yet the status fields are reset all
  // the same. Where sources give no file, the line announcing the comparison is missing; an empty
  // directory, a missing one and a plain file all lead there.
  struct {
    const char* name;
    Lines sources;
    Lines log;
  } specs[] = {
      {"no sources", {}, {"Lade Quellenliste.", "Keine Verzeichnisquellen vorhanden."}},
      {"no file found",
       {empty, dir / "missing", single},
       {"Lade Quellenliste.", "Durchsuche Verzeichnisse nach Dateien.", "Keine Dateidoppel gefunden. Gut so :-)", " ",
        "Fertig."}},
      {"a single file",
       {dir / "single"},
       {"Lade Quellenliste.", "Durchsuche Verzeichnisse nach Dateien.", "Dateidoppel werden gesucht.",
        "Keine Dateidoppel gefunden. Gut so :-)", " ", "Fertig."}},
      {"source listed twice is never its own duplicate",
       {dir / "single", dir / "single/", dir.Path()},
       {"Lade Quellenliste.", "Durchsuche Verzeichnisse nach Dateien.", "Dateidoppel werden gesucht.",
        "Keine Dateidoppel gefunden. Gut so :-)", " ", "Fertig."}},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    RecordingView view;
    SearchCounters counters;
    RunSearch(view, counters, Sources(spec.sources));
    EXPECT_EQ(view.log, spec.log);
    EXPECT_EQ(view.fields, kResetFields);
  }
}

// However a source directory is spelt, and however sources overlap, a file
// is met (and counted) once for each time its directory is walked, but
// stored once: it is never reported as its own duplicate.
TEST(RunSearch, NoSpellingOfOneDirectoryMakesAFileItsOwnDuplicate) {
  TempDir dir;
  dir.WriteFile("d1/a.txt");
  dir.WriteFile("d1/x/b.txt");
  dir.MakeSymlink("d1", "verweis");
  const std::string d1 = dir / "d1";
  // The tree holds two files, so walking d1 twice counts 4. With d1/x and d1 as sources, b.txt is
  // met twice and a.txt once, which counts 3.
  struct {
    const char* name;
    Lines sources;
    int32_t fileCount;
  } specs[] = {
      {"the same spelling twice", {d1, d1}, 4},        {"doubled slash", {d1, d1 + "//"}, 4},
      {"relative with a dot", {d1, "./d1"}, 4},        {"relative plain", {"d1", d1}, 4},
      {"up and down again", {d1, d1 + "/x/.."}, 4},    {"a link to the folder", {d1, dir / "verweis"}, 4},
      {"a source inside another", {d1 + "/x", d1}, 3}, {"a source around another", {d1, d1 + "/x"}, 3},
  };
  const std::string previous = std::filesystem::current_path();
  // The relative spellings resolve only from inside the temporary directory. The working directory
  // belongs to the whole process, so it is set back at the end for the tests that follow.
  std::filesystem::current_path(dir.Path());
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    RecordingView view;
    SearchCounters counters;
    RunSearch(view, counters, Sources(spec.sources));
    EXPECT_EQ(view.log,
              (Lines{"Lade Quellenliste.", "Durchsuche Verzeichnisse nach Dateien.", "Dateidoppel werden gesucht.",
                     "Keine Dateidoppel gefunden. Gut so :-)", " ", "Fertig."}));
    EXPECT_EQ(counters.FileCount, spec.fileCount);
  }
  std::filesystem::current_path(previous);
}

TEST(RunSearch, ResetsTheCountersAtItsStart) {
  TempDir dir;
  dir.WriteFile("a/x");
  RecordingView view;
  // The one file found is one progress step, so both progress counters end at 1. Carried over from
  // these values they would end at 7 and 41.
  SearchCounters counters{6, 40, 99, 99};
  RunSearch(view, counters, Sources({dir.Path()}));
  EXPECT_EQ(counters.FileCount, 1);
  EXPECT_EQ(counters.DirCount, 1);
  EXPECT_EQ(counters.ProgressPhase, 1);
  EXPECT_EQ(counters.RefreshCount, 1);
}

TEST(RunSearch, UnreadableSourceListEndsTheRunAfterItsFirstLine) {
  RecordingView view;
  view.fields = {"alt 0", "alt 1", "alt 2", "alt 3"};
  SearchCounters counters;
  // The exception must reach the caller with its type unchanged, and the old status texts must
  // remain, because the source list is loaded before the fields are touched.
  const auto unreadable = []() -> Lines { throw EFOpenError("/x/zwirnel.SRC"); };
  EXPECT_THROW(RunSearch(view, counters, unreadable), EFOpenError);
  EXPECT_EQ(view.log, Lines{"Lade Quellenliste."});
  EXPECT_EQ(view.fields, (std::array<std::string, 4>{"alt 0", "alt 1", "alt 2", "alt 3"}));
}

// Stopped during the scan, the search says so, reports the files met until
// then as a whole search would, and ends with "Abgebrochen."; the counters
// and status fields keep what they showed.
TEST(RunSearch, StoppedWhileScanningReportsWhatItMet) {
  TempDir dir;
  dir.WriteFile("a/x.txt");
  dir.WriteFile("b/X.txt");
  // The first 51 files met are one in a, one in b and 49 in viel. The source spaet is not reached,
  // so its x.txt is missing from the group.
  for (int i = 0; i < 200; ++i) dir.WriteFile("viel/datei" + std::to_string(i));
  dir.WriteFile("spaet/x.txt");
  StoppingView view(1);  // the first refresh comes at the 51st file
  SearchCounters counters;
  RunSearch(view, counters, Sources({dir / "a", dir / "b", dir / "viel", dir / "spaet"}));
  EXPECT_EQ(view.log, (Lines{"Lade Quellenliste.", "Durchsuche Verzeichnisse nach Dateien.",
                             "Suche abgebrochen: nicht alle Verzeichnisse durchsucht.", "Dateidoppel werden gesucht.",
                             " ", "<--------- Gleichnamige Dateien gefunden.", "0: " + dir / "a/x.txt",
                             "1: " + dir / "b/X.txt", " ", "Abgebrochen."}));
  EXPECT_EQ(counters.FileCount, 51);
  EXPECT_EQ(view.fields[0], " Abgebrochen.");
  EXPECT_EQ(view.fields[2], "51");
  EXPECT_EQ(view.fields[1], std::to_string(counters.DirCount));
}

// Stopped while the report is written, the lines written stay, a line says
// that the report is cut short, and the log ends with "Abgebrochen."
// instead of the verdict and "Fertig.".
TEST(RunSearch, StoppedWhileReportingKeepsTheLinesWritten) {
  TempDir dir;
  for (int i = 0; i < 300; ++i) {
    dir.WriteFile("a/datei" + std::to_string(i));
    dir.WriteFile("b/Datei" + std::to_string(i));
  }
  RecordingView whole;
  SearchCounters wholeCounters;
  RunSearch(whole, wholeCounters, Sources({dir / "a", dir / "b"}));
  const int scanRefreshes = 600 / 51;
  ASSERT_GT(whole.refreshes, scanRefreshes + 1);
  StoppingView view(scanRefreshes + 1);
  SearchCounters counters;
  RunSearch(view, counters, Sources({dir / "a", dir / "b"}));
  ASSERT_GE(view.log.size(), 4u);
  const Lines written(view.log.begin(), view.log.end() - 3);
  EXPECT_EQ(Lines(view.log.end() - 3, view.log.end()),
            (Lines{"Bericht abgebrochen: nicht alle Gruppen ausgegeben.", " ", "Abgebrochen."}));
  EXPECT_LT(written.size(), whole.log.size() - 2);
  EXPECT_TRUE(std::equal(written.begin(), written.end(), whole.log.begin())) << "the lines written stay as written";
  EXPECT_EQ(counters.FileCount, 600);
  EXPECT_EQ(view.fields[0], " Abgebrochen.");
}

// A view that records, each time the search waits for the file system, what
// status fields 0 and 3 show, and how far the steps had come.
class WaitWatchingView : public RecordingView, public StaysResponsive {
 public:
  explicit WaitWatchingView(const SearchCounters& counters) : counters_(counters) {}
  ViewAbilities Abilities() override { return {.responsive = this}; }
  void StayResponsive() override {
    field0.push_back(fields[0]);
    marks.push_back(fields[3]);
    steps.push_back({counters_.ProgressPhase, counters_.RefreshCount, counters_.FileCount, counters_.DirCount});
  }
  Lines field0;
  Lines marks;
  std::vector<std::array<int32_t, 4>> steps;

 private:
  const SearchCounters& counters_;
};

// While a folder on a file system that answers late holds the first
// listing, status field 0 says that the search runs (not the " Fertig." of
// the run before) and the mark turns at each wait that no step came
// before; the steps that come show their own marks, and the run ends as a
// whole.
TEST(RunSearch, WhileTheFirstListingWaitsTheStatusSaysASearchRunsAndTheMarkTurns) {
#ifndef ZWIRNEL_LATENCY_FS
  GTEST_SKIP() << "built without the latency file system (libfuse3)";
#else
  TempDir dir;
  dir.WriteFile("quelle/a/x.txt");
  dir.WriteFile("quelle/b/X.txt");
  testing::LatencyMount mount(ZWIRNEL_LATENCY_FS, dir / "quelle", dir / "fern", 400);
  if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
  SearchCounters counters;
  WaitWatchingView view(counters);
  view.fields = kResetFields;
  ScanRules rules;
  rules.readersAhead = 2;
  RunSearch(view, counters, Sources({dir / "fern"}), rules);
  ASSERT_FALSE(view.field0.empty());
  EXPECT_EQ(view.field0.front(), " Suche l\u00E4uft.");
  size_t turnsWithoutAStep = 0;
  for (size_t wait = 1; wait < view.marks.size(); ++wait) {
    SCOPED_TRACE(wait);
    if (!view.field0[wait].starts_with(" Hinzu: ")) {
      EXPECT_EQ(view.field0[wait], " Suche l\u00E4uft.");
    }
    if (view.steps[wait] == view.steps[wait - 1] && view.marks[wait] != view.marks[wait - 1]) ++turnsWithoutAStep;
  }
  // The view is also kept responsive between folders that bring no file,
  // without a turn; each wait of 0.1 s for the listing turns the mark.
  EXPECT_GE(turnsWithoutAStep, 2u) << "the first listing takes 0.4 s a request, and waits of 0.1 s";
  EXPECT_EQ(view.log.back(), "Fertig.");
  EXPECT_EQ(view.fields, kResetFields);
#endif
}

}  // namespace
}  // namespace zwirnel
