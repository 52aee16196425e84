#include "report/report_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "compare/content_classes.h"
#include "platform/files/file_facts.h"
#include "report/json_text.h"
#include "search/search_run.h"
#include "support/latency_mount.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace zwirnel {
namespace {

std::string Contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

// A report view that writes its log and its status line into two
// temporary files.
class ReportViewTest : public ::testing::Test {
 protected:
  ~ReportViewTest() override {
    std::fclose(log_);
    std::fclose(status_);
  }

  std::FILE* log_ = std::tmpfile();
  std::FILE* status_ = std::tmpfile();
  std::atomic<int> interrupted_ = 0;
  OutputSink out_{fileno(log_)};
};

// Hands the view a member with its line, as the search does.
void AppendMember(ReportView& view, uint32_t number, uint32_t groupSize, const std::string& path) {
  const std::string line = std::to_string(number) + ": " + path;
  view.Abilities().memberLines->AppendMember({.number = number, .groupSize = groupSize, .path = path, .text = line});
}

TEST_F(ReportViewTest, RewritesOneStatusLineAndClearsItAtTheEnd) {
  {
    ReportView view(out_, ReportFormat::kLog, false, status_, StatusLine::kOwnTerminal, interrupted_);
    view.SetStatus(0, " Hinzu: a\nb.txt");
    view.SetStatus(1, "3");
    view.SetStatus(2, "12");
    view.SetStatus(3, "-");
    view.Refresh();
    view.Refresh();  // within 50 ms of the last one: dropped
    view.AppendLog("Fertig.");
    out_.WriteCompleteRecords();
  }
  EXPECT_EQ(Contents(log_), "Fertig.\n");
  EXPECT_EQ(Contents(status_), "\r- 3 Verz. | 12 Dateien | Hinzu: a?b.txt\x1b[K\r\x1b[K");
}

// Groups of same-named files under dir's "quelle", of two to four members
// each, their sizes as sizeOf gives them; each group's names below "quelle".
std::vector<std::vector<std::string> > GroupsOfFiles(const testing::TempDir& dir, int count,
                                                     const std::function<size_t(int group, int member)>& sizeOf) {
  std::vector<std::vector<std::string> > groups;
  for (int group = 0; group < count; ++group) {
    groups.emplace_back();
    for (int member = 0; member <= group % 3 + 1; ++member) {
      const std::string name = "d" + std::to_string(member) + "/n" + std::to_string(group) + ".txt";
      dir.WriteFile("quelle/" + name, std::string(sizeOf(group, member), 'x'));
      groups.back().push_back(name);
    }
  }
  return groups;
}

// JSON records are written in the groups' order with each member's facts,
// whether the members were found while the walk went on (here every other
// group's) or not; through a file system that answers each look late, the
// looks of many members are made at once. A group that had not ended when
// the run did is not written.
TEST_F(ReportViewTest, JsonLooksAtManyMembersAtOnceAndKeepsTheOrder) {
#ifndef ZWIRNEL_LATENCY_FS
  GTEST_SKIP() << "built without the latency file system (libfuse3)";
#else
  testing::TempDir dir;
  const std::vector<std::vector<std::string> > groups =
      GroupsOfFiles(dir, 40, [](int group, int member) { return static_cast<size_t>(group * 10 + member); });
  testing::LatencyMount mount(ZWIRNEL_LATENCY_FS, dir / "quelle", dir / "fern", 2);
  if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
  std::string expected;
  {
    ReportView view(out_, ReportFormat::kJsonLines, false, status_, StatusLine::kNone, interrupted_, 8);
    const ViewAbilities abilities = view.Abilities();
    ASSERT_NE(abilities.membersEarly, nullptr);
    for (size_t group = 0; group < groups.size(); group += 2) {
      for (const std::string& member : groups[group]) {
        EXPECT_TRUE(abilities.membersEarly->MemberFound(dir / "fern/" + member));
      }
    }
    for (const std::vector<std::string>& group : groups) {
      std::string paths, sizes, mtimes;
      for (size_t member = 0; member < group.size(); ++member) {
        AppendMember(view, static_cast<uint32_t>(member), static_cast<uint32_t>(group.size()),
                     dir / "fern/" + group[member]);
        const std::optional<FileFacts> facts = FactsOf(dir / "quelle/" + group[member]);
        ASSERT_TRUE(facts.has_value());
        const std::string separator = member > 0 ? ", " : "";
        paths += separator;
        AppendJsonString(dir / "fern/" + group[member], paths);
        sizes += separator + std::to_string(facts->size);
        mtimes += separator;
        AppendJsonTime(facts->modified, mtimes);
      }
      expected += "{\"paths\": [" + paths + "], \"sizes\": [" + sizes + "], \"mtimes\": [" + mtimes + "]}\n";
    }
    AppendMember(view, 0, 2, dir / "fern/" + groups[0][0]);  // a group the run did not end
    view.Finish();
    out_.WriteCompleteRecords();
  }
  EXPECT_EQ(Contents(log_), expected);
  EXPECT_GE(mount.MostAtOnce(), 4);
#endif
}

// Reports one group as the search does: its heading lines, then each
// member with its line.
void ReportGroup(ReportView& view, const std::vector<std::string>& paths) {
  view.AppendLog(" ");
  view.AppendLog("<--------- Gleichnamige Dateien gefunden.");
  for (size_t member = 0; member < paths.size(); ++member) {
    AppendMember(view, static_cast<uint32_t>(member), static_cast<uint32_t>(paths.size()), paths[member]);
  }
}

// With content compared, the groups of a file system that answers late are
// compared many at once; the log is what comparing one group after another
// gives, every group with its lines in their place.
TEST_F(ReportViewTest, ContentOfManyGroupsIsComparedAtOnceAndKeepsTheOrder) {
#ifndef ZWIRNEL_LATENCY_FS
  GTEST_SKIP() << "built without the latency file system (libfuse3)";
#else
  testing::TempDir dir;
  const std::vector<std::vector<std::string> > groups =
      GroupsOfFiles(dir, 30, [](int, int member) { return static_cast<size_t>(100 + member % 2); });
  testing::LatencyMount mount(ZWIRNEL_LATENCY_FS, dir / "quelle", dir / "fern", 2);
  if (!mount.Mounted()) GTEST_SKIP() << mount.Why();
  std::string expected = "Lade Quellenliste.\n";
  {
    ReportView view(out_, ReportFormat::kLog, true, status_, StatusLine::kNone, interrupted_, 8);
    view.AppendLog("Lade Quellenliste.");
    for (const std::vector<std::string>& group : groups) {
      std::vector<std::string> near, far;
      for (const std::string& name : group) {
        near.push_back(dir / "quelle/" + name);
        far.push_back(dir / "fern/" + name);
      }
      ReportGroup(view, far);
      expected += " \n<--------- Gleichnamige Dateien gefunden.\n";
      const std::vector<std::optional<uint32_t> > classes = ContentClasses(near);
      for (size_t member = 0; member < far.size(); ++member) {
        expected += std::to_string(member) + ": " + far[member] + " (=" + std::to_string(*classes[member]) + ")\n";
      }
    }
    view.AppendLog("Fertig.");
    expected += "Fertig.\n";
    view.Finish();
    out_.WriteCompleteRecords();
  }
  EXPECT_EQ(Contents(log_), expected);
  EXPECT_GE(mount.MostAtOnce(), 4);
#endif
}

// A run that fails or is stopped while groups wait for their contents
// writes the lines before the first of them and nothing after: no group
// without its numbers, and no line out of its place.
TEST_F(ReportViewTest, AnAbandonedRunWritesNothingOfGroupsWaitingForTheirContents) {
  testing::TempDir dir;
  const std::vector<std::string> group{dir.WriteFile("a/x", "1"), dir.WriteFile("b/x", "1")};
  const std::vector<ReportFormat> formats{ReportFormat::kLog, ReportFormat::kNullSeparated, ReportFormat::kJsonLines};
  for (const ReportFormat format : formats) {
    SCOPED_TRACE(static_cast<int>(format));
    std::FILE* log = std::tmpfile();
    OutputSink out(fileno(log));
    {
      ReportView view(out, format, true, status_, StatusLine::kNone, interrupted_);
      view.AppendLog("Durchsuche Verzeichnisse nach Dateien.");
      ReportGroup(view, group);
      ReportGroup(view, group);
      AppendMember(view, 0, 2, group[0]);  // a group the run did not end
      view.Abandon();
      out.WriteCompleteRecords();
    }
    const char* expected =
        format == ReportFormat::kLog
            ? "Durchsuche Verzeichnisse nach Dateien.\n \n<--------- Gleichnamige Dateien gefunden.\n"
            : "";
    EXPECT_EQ(Contents(log), expected);
    std::fclose(log);
  }
}

TEST_F(ReportViewTest, ShowsNoStatusWhenTold) {
  {
    ReportView view(out_, ReportFormat::kLog, false, status_, StatusLine::kNone, interrupted_);
    view.SetStatus(3, "-");
    view.Refresh();
  }
  EXPECT_EQ(Contents(status_), "");
}

TEST_F(ReportViewTest, StopsOnceInterrupted) {
  ReportView view(out_, ReportFormat::kLog, false, status_, StatusLine::kNone, interrupted_);
  view.SetStatus(0, "a");
  interrupted_ = 1;
  EXPECT_THROW(view.SetStatus(0, "b"), Interrupted);
  EXPECT_THROW(view.AppendLog("c"), Interrupted);
}

// Without a status line the walk sets no status texts; the refresh every few
// files still notices Ctrl+C.
TEST_F(ReportViewTest, WithoutStatusLineShowsNoStatusAndStillStopsAtARefresh) {
  ReportView view(out_, ReportFormat::kLog, false, status_, StatusLine::kNone, interrupted_);
  EXPECT_FALSE(view.Abilities().showsStatus);
  view.Refresh();
  interrupted_ = 1;
  EXPECT_THROW(view.Refresh(), Interrupted);
  EXPECT_TRUE(ReportView(out_, ReportFormat::kLog, false, status_, StatusLine::kOwnTerminal, interrupted_)
                  .Abilities()
                  .showsStatus);
}

// A report view whose user presses Ctrl+C as the run hands it its log line
// number stopAt (from 1; 0 never), a member's line counted as one.
class InterruptedReportView : public ReportView {
 public:
  InterruptedReportView(OutputSink& out, ReportFormat format, bool content, std::atomic<int>& interrupted, int stopAt)
      : ReportView(out, format, content, nullptr, StatusLine::kNone, interrupted),
        interrupted_(interrupted),
        stopAt_(stopAt) {}
  void AppendLog(std::string_view line) override {
    CountLine();
    ReportView::AppendLog(line);
  }
  ViewAbilities Abilities() override {
    ViewAbilities abilities = ReportView::Abilities();
    members_.view = abilities.memberLines;
    abilities.memberLines = &members_;
    return abilities;
  }

 private:
  // Counts each member line on its way to the report view.
  // (TakesMemberLines named from the namespace: the report view's own base
  // is private.)
  struct CountedMembers : zwirnel::TakesMemberLines {
    explicit CountedMembers(InterruptedReportView& lineCounter) : counter(lineCounter) {}
    void AppendMember(const MemberLine& member) override {
      counter.CountLine();
      view->AppendMember(member);
    }
    InterruptedReportView& counter;
    zwirnel::TakesMemberLines* view = nullptr;
  };

  void CountLine() {
    if (++lines_ == stopAt_) interrupted_ = 1;
  }

  std::atomic<int>& interrupted_;
  const int stopAt_;
  int lines_ = 0;
  CountedMembers members_{*this};
};

// What a run writes when Ctrl+C ends it where stopAt says, as the command
// ends it: what waits is abandoned and the complete records written.
std::string WrittenBy(const std::string& source, ReportFormat format, bool content, int stopAt) {
  std::FILE* file = std::tmpfile();
  OutputSink out(fileno(file));
  std::atomic<int> interrupted = 0;
  {
    InterruptedReportView view(out, format, content, interrupted, stopAt);
    SearchCounters counters;
    try {
      RunSearch(view, counters, [&] { return std::vector<std::string>{source}; });
      view.Finish();
    } catch (const Interrupted&) {
    }
    view.Abandon();
    out.WriteCompleteRecords();
  }
  const std::string written = Contents(file);
  std::fclose(file);
  return written;
}

// A report that Ctrl+C cuts short ends, in the log's lines, with the line
// that says so, after the complete lines before it, with or without the
// members' contents; a report not yet begun, or written whole, has none.
// The other formats hold the groups alone and never that line.
TEST(ReportCutShort, EndsTheLogWithALineThatSaysSo) {
  testing::TempDir dir;
  GroupsOfFiles(dir, 6, [](int, int) { return 3; });
  const std::string cutShort = "Bericht abgebrochen: nicht alle Gruppen ausgegeben.\n";
  constexpr int kDuringTheWalk = 2;    // "Durchsuche Verzeichnisse nach Dateien."
  constexpr int kDuringTheReport = 7;  // the second member of the first group
  struct {
    const char* name;
    ReportFormat format;
    bool content;
  } formats[] = {
      {"log", ReportFormat::kLog, false},
      {"log with content", ReportFormat::kLog, true},
      {"NUL-separated", ReportFormat::kNullSeparated, false},
      {"JSON", ReportFormat::kJsonLines, false},
  };
  for (const auto& format : formats) {
    SCOPED_TRACE(format.name);
    const std::string whole = WrittenBy(dir / "quelle", format.format, format.content, 0);
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(whole.find("Bericht abgebrochen"), std::string::npos) << "a whole report";
    const std::string walk = WrittenBy(dir / "quelle", format.format, format.content, kDuringTheWalk);
    EXPECT_TRUE(whole.starts_with(walk)) << walk;
    EXPECT_EQ(walk.find("Bericht abgebrochen"), std::string::npos) << "no report begun";
    std::string report = WrittenBy(dir / "quelle", format.format, format.content, kDuringTheReport);
    if (format.format == ReportFormat::kLog) {
      ASSERT_TRUE(report.ends_with(cutShort)) << report;
      report.resize(report.size() - cutShort.size());
      EXPECT_TRUE(report.ends_with("\n")) << report;
    }
    EXPECT_TRUE(whole.starts_with(report)) << report;
    EXPECT_EQ(report.find("Bericht abgebrochen"), std::string::npos);
    EXPECT_LT(report.size(), whole.size());
  }
}

TEST(CutToColumns, CountsDisplayColumns) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  struct {
    const char* name;
    std::string text;
    size_t columns;
    std::string cut;
  } specs[] = {
      {"ascii", "abcdef", 4, "abcd"},
      {"fits", "abc", 4, "abc"},
      {"umlauts are one column", "\xC3\xA4\xC3\xB6\xC3\xBC", 2, "\xC3\xA4\xC3\xB6"},
      {"wide characters are two", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 5, "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"a wide character never half", "a\xE6\x97\xA5", 2, "a"},
      {"combining mark takes none",
       "a\xCC\x88"
       "b",
       2,
       "a\xCC\x88"
       "b"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(CutToColumns(spec.text, spec.columns), spec.cut);
  }
}

// Times of change as RFC 3339 with four-digit years, as file systems may
// store them; what that form cannot hold is null. Each time is read back by
// Python's datetime.fromisoformat.
TEST(JsonTime, FourDigitYearsAndNullBeyondThem) {
  const struct {
    timespec moment;
    const char* json;
  } specs[] = {
      {{-62135596801, 0}, "null"},
      {{-62135596800, 0}, "\"0001-01-01T00:00:00Z\""},
      {{-30610224001, 5}, "\"0999-12-31T23:59:59.000000005Z\""},
      {{-30610224000, 0}, "\"1000-01-01T00:00:00Z\""},
      {{0, 0}, "\"1970-01-01T00:00:00Z\""},
      {{253402300799, 999999999}, "\"9999-12-31T23:59:59.999999999Z\""},
      {{253402300800, 0}, "null"},
      {{std::numeric_limits<time_t>::max(), 0}, "null"},
      {{std::numeric_limits<time_t>::min(), 0}, "null"},
  };
  std::string all;
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.json);
    std::string json;
    AppendJsonTime(spec.moment, json);
    EXPECT_EQ(json, spec.json);
    all += json + "\n";
  }
  if (testing::RunCommand({"python3", "--version"}).exitCode != 0) GTEST_SKIP() << "needs python3";
  const auto read = testing::RunCommand({"python3", "-c",
                                         "import datetime, json, sys\n"
                                         "for line in sys.argv[1].splitlines():\n"
                                         "    text = json.loads(line)\n"
                                         "    if text is not None: datetime.datetime.fromisoformat(text)\n",
                                         all});
  EXPECT_EQ(read.exitCode, 0) << read.err;
}

}  // namespace
}  // namespace zwirnel
