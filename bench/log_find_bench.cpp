// log_find_bench: finding in a log of report lines, as after three
// searches of a tree of a million files: the time from the caret at the
// log's start to a name near its end, back from the end round to one near
// the start, and to count every match of a query found on many lines.
//   log_find_bench [LINES]   (3,000,000 unless given)
// Uses the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "find/log_matches.h"
#include "platform/widgets/memo/memo.h"

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A report line of a tree of nested folders, as a search gives the window
// it: its number, its folder (and the folder's number, as the search's list
// of files has it) and its name.
struct ReportLine {
  explicit ReportLine(int index)
      : head(std::to_string(index % 3) + ": "),
        folderNumber(static_cast<uint32_t>(index / 1000 % 97 * 100 + index / 10 % 100)),
        folder("/home/anna/baum/ordner_" + std::to_string(index / 1000 % 97) + "/teil_" +
               std::to_string(index / 10 % 100) + "/"),
        name("Datei_" + std::to_string(index) + (index % 7 == 0 ? ".PDF" : ".txt")) {}
  std::string head;
  uint32_t folderNumber;
  std::string folder;
  std::string name;
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int lineCount = argc > 1 ? std::atoi(argv[1]) : 3000000;
  zwirnel::TMemo memo(nullptr);
  for (int line = 0; line < lineCount; ++line) {
    const ReportLine report(line);
    memo.AddJoined(report.head, report.folderNumber, report.folder, report.name);
  }
  memo.Flush();
  const zwirnel::LineSource lines{[&memo](int line) { return memo.ShownLine(line); }, memo.Count()};

  auto start = std::chrono::steady_clock::now();
  const auto nearEnd =
      zwirnel::NextMatch(lines, zwirnel::LineMatcher("datei_" + std::to_string(lineCount - 5) + "."), {0, 0});
  const double toNearEnd = MillisecondsSince(start);
  start = std::chrono::steady_clock::now();
  const auto roundTheEnd = zwirnel::NextMatch(lines, zwirnel::LineMatcher("DATEI_17.TXT"), {memo.Count() - 2, 0});
  const double toRoundTheEnd = MillisecondsSince(start);
  start = std::chrono::steady_clock::now();
  const zwirnel::LineMatcher often(".pdf");
  zwirnel::MatchCounter counter(often, memo.Count());
  while (!counter.CountOn(lines, 4096)) {
  }
  const double counting = MillisecondsSince(start);
  std::printf(
      "%d lines: to a name near the end %.0f ms (%s), round the end to one near the start %.0f ms (%s), "
      "%llu matches of \".pdf\" counted in %.0f ms\n",
      lineCount, toNearEnd, nearEnd ? "found" : "missed", toRoundTheEnd,
      roundTheEnd && roundTheEnd->wrapped ? "found" : "missed", static_cast<unsigned long long>(counter.Total()),
      counting);
  return 0;
}
