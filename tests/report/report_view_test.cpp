#include "report/report_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <limits>
#include <string>

#include "report/json_text.h"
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
  EXPECT_FALSE(view.ShowsStatus());
  view.Refresh();
  interrupted_ = 1;
  EXPECT_THROW(view.Refresh(), Interrupted);
  EXPECT_TRUE(
      ReportView(out_, ReportFormat::kLog, false, status_, StatusLine::kOwnTerminal, interrupted_).ShowsStatus());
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
