#include "report/report_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace zwirnel {
namespace {

std::string Contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

const volatile std::sig_atomic_t kNotInterrupted = 0;

TEST(ReportView, RewritesOneStatusLineAndClearsItAtTheEnd) {
  std::FILE* log = std::tmpfile();
  std::FILE* status = std::tmpfile();
  {
    OutputSink out(fileno(log));
    ReportView view(out, ReportFormat::kLog, status, StatusLine::kOwnTerminal, kNotInterrupted);
    view.SetStatus(0, " Hinzu: a\nb.txt");
    view.SetStatus(1, "3");
    view.SetStatus(2, "12");
    view.SetStatus(3, "-");
    view.Refresh();
    view.Refresh();  // within 50 ms of the last one: dropped
    view.AppendLog("Fertig.");
    out.WriteCompleteRecords();
  }
  EXPECT_EQ(Contents(log), "Fertig.\n");
  EXPECT_EQ(Contents(status), "\r- 3 Verz. | 12 Dateien | Hinzu: a?b.txt\x1b[K\r\x1b[K");
  std::fclose(log);
  std::fclose(status);
}

TEST(ReportView, ShowsNoStatusWhenTold) {
  std::FILE* log = std::tmpfile();
  std::FILE* status = std::tmpfile();
  {
    OutputSink out(fileno(log));
    ReportView view(out, ReportFormat::kLog, status, StatusLine::kNone, kNotInterrupted);
    view.SetStatus(3, "-");
    view.Refresh();
  }
  EXPECT_EQ(Contents(status), "");
  std::fclose(log);
  std::fclose(status);
}

TEST(ReportView, StopsOnceInterrupted) {
  std::FILE* log = std::tmpfile();
  volatile std::sig_atomic_t interrupted = 0;
  OutputSink out(fileno(log));
  ReportView view(out, ReportFormat::kLog, stderr, StatusLine::kNone, interrupted);
  view.SetStatus(0, "a");
  interrupted = 1;
  EXPECT_THROW(view.SetStatus(0, "b"), Interrupted);
  EXPECT_THROW(view.AppendLog("c"), Interrupted);
  std::fclose(log);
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
      {"combining mark takes none", "a\xCC\x88" "b", 2, "a\xCC\x88" "b"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(CutToColumns(spec.text, spec.columns), spec.cut);
  }
}

}  // namespace
}  // namespace zwirnel
