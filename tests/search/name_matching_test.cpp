#include "search/name_matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>

#include "matching/matching_key.h"
#include "recording_view.h"
#include "support/without_threads.h"

namespace zwirnel {
namespace {

using testing::RecordingView;
using Lines = std::vector<std::string>;

// A file list of the paths, each path in a directory of its own, grouped.
struct Listed {
  FileList files;
  NameGroups groups;
};

// The groups must receive the names in the order in which the files are added, since the two are
// matched by position, and Finish comes after the last Add.
std::unique_ptr<Listed> ListOf(const Lines& paths) {
  auto listed = std::make_unique<Listed>();
  for (const std::string& path : paths) {
    // The slash stays with the directory because the list joins the two parts as they are: "/a/x"
    // gives "/a/" and "x". Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    const size_t slash = path.rfind('/') + 1;
    listed->files.AddFile(listed->files.AddDirectory(FileList::kNoDirectory, path.substr(0, slash)),
                          path.substr(slash));
    listed->groups.Add(path.substr(slash));
  }
  listed->groups.Finish();
  return listed;
}

std::string_view FileNamePart(std::string_view path) { return path.substr(path.rfind('/') + 1); }

// The matching walk done literally: the first entry is compared with every
// later one, a step each, and leaves the list with all of its name.
bool PairwiseReference(Lines list, SearchView& view, ProgressDisplay& progress) {
  const auto nameOf = [](const std::string& path) {
    std::string key;
    AppendMatchingKey(FileNamePart(path), key);
    return key;
  };
  bool noneFound = true;
  while (!list.empty()) {
    const std::string reference = nameOf(list[0]);
    view.SetStatus(0, "Datei: " + std::string(FileNamePart(list[0])));
    int match = 0;
    for (size_t d = 1; d < list.size(); ++d) {
      progress.Advance(1);
      if (nameOf(list[d]) != reference) continue;
      if (++match == 1) {
        view.AppendLog(" ");
        view.AppendLog("<--------- Gleichnamige Dateien gefunden.");
        view.AppendLog("0: " + list[0]);
        noneFound = false;
      }
      view.AppendLog(std::to_string(match) + ": " + list[d]);
    }
    if (match > 0) {
      std::erase_if(list, [&](const std::string& path) { return nameOf(path) == reference; });
    } else {
      list.erase(list.begin());
    }
  }
  return !noneFound;
}

TEST(ReportSameNames, WorkedExample) {
  const auto files = ListOf({"/c/daten/bericht.doc", "/c/daten/bilder/urlaub.jpg", "/c/daten/notiz.txt",
                             "/d/backup/alt/bericht.doc", "/d/backup/bericht.doc", "/d/backup/notiz.txt"});
  RecordingView view;
  SearchCounters counters;
  ProgressDisplay progress(view, counters);
  EXPECT_TRUE(ReportSameNames(files->files, files->groups, view, progress));
  EXPECT_EQ(view.log,
            (Lines{" ", "<--------- Gleichnamige Dateien gefunden.", "0: /c/daten/bericht.doc",
                   "1: /d/backup/alt/bericht.doc", "2: /d/backup/bericht.doc", " ",
                   "<--------- Gleichnamige Dateien gefunden.", "0: /c/daten/notiz.txt", "1: /d/backup/notiz.txt"}));
  EXPECT_EQ(view.field0History, (Lines{"Datei: bericht.doc", "Datei: urlaub.jpg", "Datei: notiz.txt"}));
  // There are 5 steps against bericht.doc, which then leaves with its two matches, 2 against
  // urlaub.jpg and 1 against notiz.txt: 8 in all, which brings the phase back to 0.
  EXPECT_EQ(counters.ProgressPhase, 8 % 8);
  EXPECT_EQ(counters.RefreshCount, 8);
}

// A view that repaints only now and then is asked for fewer refreshes, and
// each finds the fields as a view shown every group's texts finds them at
// the same group; once the report is through, the fields and the counters
// are the same: where the last group's texts were not set, and where they
// were (a file of its own, no step left) after the group before's were not.
TEST(ReportSameNames, ARefreshThatWouldNotRepaintIsNotAskedFor) {
  // A view that would not repaint is asked again 64 groups on; with a view
  // due at every fourth ask, 4437 names leave the last group unasked and
  // 4438 have it asked and due.
  struct {
    const char* name;
    int names;  // shared by two or three files each; one file of its own comes last
  } specs[] = {{"the last group not shown", 4437}, {"the last group shown, the one before not", 4438}};
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    Lines paths;
    for (int file = 0; file < 12000; ++file) {
      paths.push_back("/o" + std::to_string(file % 7) + "/n" + std::to_string(file % spec.names));
    }
    paths.push_back("/o0/zuletzt");
    std::vector<std::vector<std::array<std::string, 4>>> seen;
    std::vector<std::array<std::string, 4>> last;
    std::vector<SearchCounters> counted;
    for (const int dueEvery : {1, 4}) {
      testing::RepaintingView view(dueEvery);
      SearchCounters counters;
      ProgressDisplay progress(view, counters);
      const auto listed = ListOf(paths);
      ReportSameNames(listed->files, listed->groups, view, progress);
      seen.push_back(view.repainted);
      last.push_back(view.fields);
      counted.push_back(counters);
    }
    ASSERT_GT(seen[1].size(), 10u);
    EXPECT_LT(seen[1].size() * 2, seen[0].size());
    auto eager = seen[0].begin();
    for (const auto& fields : seen[1]) {
      eager = std::find(eager, seen[0].end(), fields);
      ASSERT_NE(eager, seen[0].end()) << fields[0] << " " << fields[3];
    }
    EXPECT_EQ(last[1], last[0]);
    EXPECT_EQ(counted[1].ProgressPhase, counted[0].ProgressPhase);
    EXPECT_EQ(counted[1].RefreshCount, counted[0].RefreshCount);
  }
}

TEST(ReportSameNames, CasesOfNames) {
  struct {
    const char* name;
    Lines paths;
    Lines log;
  } specs[] = {
      {"single file", {"/a/x"}, {}},
      {"all different", {"/a/x", "/a/y", "/b/z"}, {}},
      {"case of A to Z",
       {"/a/Foto.JPG", "/b/foto.jpg"},
       {" ", "<--------- Gleichnamige Dateien gefunden.", "0: /a/Foto.JPG", "1: /b/foto.jpg"}},
      {"umlaut cases in utf-8",
       {"/a/\xC3\x84rger", "/b/\xC3\xA4rger"},
       {" ", "<--------- Gleichnamige Dateien gefunden.", "0: /a/\xC3\x84rger", "1: /b/\xC3\xA4rger"}},
      {"E acute not lowered", {"/a/\xC3\x89t\xC3\xA9", "/b/\xC3\xA9t\xC3\xA9"}, {}},
      {"extension counts", {"/a/notiz.txt", "/b/notiz.doc"}, {}},
      {"directory plays no part",
       {"/x/a", "/X/A"},
       {" ", "<--------- Gleichnamige Dateien gefunden.", "0: /x/a", "1: /X/A"}},
      {"four of one name",
       {"/1/n", "/2/n", "/3/N", "/4/n"},
       {" ", "<--------- Gleichnamige Dateien gefunden.", "0: /1/n", "1: /2/n", "2: /3/N", "3: /4/n"}},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    RecordingView view;
    SearchCounters counters;
    ProgressDisplay progress(view, counters);
    const auto listed = ListOf(spec.paths);
    // The return value tells whether a group was reported, so it must be true exactly where the
    // expected log has lines.
    EXPECT_EQ(ReportSameNames(listed->files, listed->groups, view, progress), !spec.log.empty());
    EXPECT_EQ(view.log, spec.log);
  }
}

// Random lists with many collisions, mixed case and umlauts: the grouped
// matching must show exactly what the literal walk shows.
TEST(ReportSameNames, EqualsThePairwiseWalk) {
  // Some stems are not valid UTF-8, such as \xC4 followed by a plain r, so the matching key is
  // also tried on broken byte sequences.
  const char* const stems[] = {"foto",         "Foto",         "FOTO",     "bild",          "\xC3\x84rger",
                               "\xC3\xA4rger", "\xC4rger",     "\xE4rger", "A\xCC\x88rger", "a\xCC\x88rger",
                               "notiz",        "Notiz",        "readme",   "\xE2\x84\xA2",  "\xC3\xB6",
                               "\x8E\xB6\xBC", "\xE4\xB6\xBC", "\xE1\x80", "\xDF\x80"};
  const char* const extensions[] = {".jpg", ".JPG", ".txt", ""};
  // The fixed seed gives the same lists in each run, so a failing round can be repeated.
  std::mt19937 random(20261217);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // The count may be 0, which covers the empty list. With only five directories the same path
    // can also come up more than once, and its copies then match each other.
    const size_t count = random() % 300;
    Lines paths;
    for (size_t i = 0; i < count; ++i) {
      paths.push_back("/d" + std::to_string(random() % 5) + "/" + stems[random() % std::size(stems)] +
                      std::to_string(random() % 3) + extensions[random() % std::size(extensions)]);
    }
    const auto files = ListOf(paths);

    RecordingView grouped, walked;
    // Both sides start at phase 5 and refresh count 17, so a report that restarted the counters
    // instead of carrying them on would show.
    SearchCounters groupedCounters{5, 17, 0, 0}, walkedCounters{5, 17, 0, 0};
    ProgressDisplay groupedProgress(grouped, groupedCounters), walkedProgress(walked, walkedCounters);
    EXPECT_EQ(ReportSameNames(files->files, files->groups, grouped, groupedProgress),
              PairwiseReference(paths, walked, walkedProgress));
    EXPECT_EQ(grouped.log, walked.log);
    EXPECT_EQ(grouped.field0History, walked.field0History);
    EXPECT_EQ(grouped.fields, walked.fields);
    EXPECT_EQ(groupedCounters.ProgressPhase, walkedCounters.ProgressPhase);
    EXPECT_EQ(groupedCounters.RefreshCount, walkedCounters.RefreshCount);
    // Only whether a refresh came is compared, not how often, because the grouped report need not
    // refresh as often as single steps do.
    EXPECT_EQ(grouped.refreshes > 0, walked.refreshes > 0);
  }
}

// Two groups whose lines fill many batches of the thread that makes them:
// every line comes, whole and in order, and the paths handed to the view
// are the lines' paths.
TEST(ReportSameNames, GroupsLargerThanABatchComeWholeAndInOrder) {
  class PathRecordingView : public RecordingView, public TakesMemberLines {
   public:
    ViewAbilities Abilities() override { return {.memberLines = this}; }
    void AppendMember(const MemberLine& member) override {
      paths.emplace_back(member.path);
      log.emplace_back(member.text);
    }
    Lines paths;
  };
  const std::string directory = "/" + std::string(150, 'v') + "/";
  Lines paths;
  for (int i = 0; i < 6000; ++i) paths.push_back(directory + std::to_string(i) + (i % 2 == 0 ? "/a.txt" : "/A.TXT"));
  paths.push_back(directory + "allein.txt");
  const auto files = ListOf(paths);
  PathRecordingView view;
  SearchCounters counters;
  ProgressDisplay progress(view, counters);
  ASSERT_TRUE(ReportSameNames(files->files, files->groups, view, progress));
  Lines expectedLog = {" ", "<--------- Gleichnamige Dateien gefunden."};
  for (int i = 0; i < 6000; ++i) expectedLog.push_back(std::to_string(i) + ": " + paths[static_cast<size_t>(i)]);
  EXPECT_EQ(view.log, expectedLog);
  EXPECT_EQ(view.paths, Lines(paths.begin(), paths.end() - 1));
}

// A view that takes the member lines in their parts gets the lines a view
// that takes them whole gets, in order, batch after batch, and each folder
// comes with the same path for every member it holds; a view that takes
// both forms gets the parts.
TEST(ReportSameNames, LinesInPartsJoinToTheLinesMadeWhole) {
  class PartsView : public RecordingView, public TakesMemberParts {
   public:
    ViewAbilities Abilities() override { return {.memberParts = this}; }
    void AppendMember(uint32_t, uint32_t, const MemberLineParts& line) override {
      log.push_back(std::string(line.head).append(line.folderPath).append(line.name));
      const auto [known, isNew] = folders.emplace(line.folder, line.folderPath);
      if (!isNew && known->second != line.folderPath) ADD_FAILURE() << "folder " << line.folder << " changed its path";
    }
    std::map<uint32_t, std::string> folders;
  };
  // Offered both, the search hands over the parts alone.
  class BothFormsView : public PartsView, public TakesMemberLines {
   public:
    ViewAbilities Abilities() override { return {.memberLines = this, .memberParts = this}; }
    using PartsView::AppendMember;
    void AppendMember(const MemberLine& member) override { ADD_FAILURE() << "made whole: " << member.text; }
  };
  FileList files;
  NameGroups groups;
  const uint32_t root = files.AddDirectory(FileList::kNoDirectory, "/daten/");
  std::vector<uint32_t> directories;
  for (int number = 0; number < 40; ++number) {
    const std::string name = std::string(number % 3 == 0 ? 1 : 80, 'o') + std::to_string(number);
    directories.push_back(files.AddDirectory(number % 2 == 0 ? root : directories.back(), name, "/"));
  }
  for (int number = 0; number < 12000; ++number) {
    const std::string name = "f" + std::to_string(number % 900) + (number % 4 == 0 ? ".TXT" : ".txt");
    files.AddFile(directories[static_cast<size_t>(number * 7 % 40)], name);
    groups.Add(name);
  }
  groups.Finish();
  RecordingView whole;
  PartsView parts;
  BothFormsView both;
  for (SearchView* view :
       {static_cast<SearchView*>(&whole), static_cast<SearchView*>(&parts), static_cast<SearchView*>(&both)}) {
    SearchCounters counters;
    ProgressDisplay progress(*view, counters);
    ASSERT_TRUE(ReportSameNames(files, groups, *view, progress));
  }
  ASSERT_GT(whole.log.size(), 12000u);
  EXPECT_EQ(parts.log, whole.log);
  EXPECT_EQ(parts.folders.size(), directories.size());
  EXPECT_EQ(both.log, whole.log);
}

// A view that raises in the middle of a large report ends it at once; the
// thread that makes the lines stops with it.
TEST(ReportSameNames, ViewThatRaisesEndsTheReport) {
  class RaisingView : public RecordingView {
   public:
    void AppendLog(std::string_view line) override {
      // The exception comes before the line is recorded, so the log stays at 500 lines, far short
      // of the 20,000 files in the group.
      if (log.size() == 500) throw std::runtime_error("Abbruch");
      RecordingView::AppendLog(line);
    }
  };
  Lines paths;
  for (int i = 0; i < 20000; ++i) paths.push_back("/" + std::string(100, 'w') + std::to_string(i) + "/a.txt");
  const auto files = ListOf(paths);
  RaisingView view;
  SearchCounters counters;
  ProgressDisplay progress(view, counters);
  EXPECT_THROW(ReportSameNames(files->files, files->groups, view, progress), std::runtime_error);
  EXPECT_EQ(view.log.size(), 500u);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Where the system gives no thread, the report is made all the same, on the
// caller's thread.
TEST(ReportSameNames, WithoutAThreadTheLinesAreMadeAllTheSame) {
  Lines paths;
  for (int i = 0; i < 3000; ++i) {
    // The names a0 to a4 make five groups of 600 files. With two heading lines each, that is 3010
    // log lines, well above the 2000 asked for below.
    paths.push_back("/" + std::string(100, 'x') + std::to_string(i % 7) + "/a" + std::to_string(i % 5));
  }
  const auto files = ListOf(paths);
  RecordingView reference;
  SearchCounters referenceCounters;
  ProgressDisplay referenceProgress(reference, referenceCounters);
  ReportSameNames(files->files, files->groups, reference, referenceProgress);
  ASSERT_GT(reference.log.size(), 2000u);

  const int status = testing::ExitStatusWithoutThreads([&] {
    RecordingView view;
    view.log.reserve(reference.log.size());
    SearchCounters counters;
    ProgressDisplay progress(view, counters);
    ReportSameNames(files->files, files->groups, view, progress);
    // The result becomes an exit status: 0 for a log equal to the reference, 1 for a different
    // one. The value 77 is kept apart and leads to a skip.
    return view.log == reference.log ? 0 : 1;
  });
  if (status == 77) GTEST_SKIP() << "threads kept starting within the limit";
  EXPECT_EQ(status, 0);
}
#endif

}  // namespace
}  // namespace zwirnel
