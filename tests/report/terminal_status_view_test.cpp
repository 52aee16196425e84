/*
 * Drives a TerminalStatusView over two temporary files, one for the log and one for the status
 * line, and compares the exact bytes each ends up holding. The first test closes its view's scope
 * before reading, so output written at destruction counts too.
 */
#include "report/terminal_status_view.h"

#include <gtest/gtest.h>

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

TEST(TerminalStatusView, RewritesOneStatusLineAndClearsItAtTheEnd) {
  std::FILE* log = std::tmpfile();
  std::FILE* status = std::tmpfile();
  {
    TerminalStatusView view(log, status, true);
    view.SetStatus(0, " Hinzu: a\nb.txt");
    view.SetStatus(1, "3");
    view.SetStatus(2, "12");
    view.SetStatus(3, "-");
    view.Refresh();
    view.Refresh();  // within 50 ms of the last one: dropped
    view.AppendLog("Fertig.");
  }
  EXPECT_EQ(Contents(log), "Fertig.\n");
  // Field 3 leads, then 1, 2 and 0; the line break in field 0 shows as a question mark, keeping
  // the status on one line.
  EXPECT_EQ(Contents(status), "\r- 3 Verz. | 12 Dateien | Hinzu: a?b.txt\x1b[K\r\x1b[K");
  std::fclose(log);
  std::fclose(status);
}

TEST(TerminalStatusView, ShowsNoStatusWhenTold) {
  std::FILE* log = std::tmpfile();
  std::FILE* status = std::tmpfile();
  {
    TerminalStatusView view(log, status, false);
    view.SetStatus(3, "-");
    view.Refresh();
  }
  EXPECT_EQ(Contents(status), "");
  std::fclose(log);
  std::fclose(status);
}

}  // namespace
}  // namespace zwirnel
