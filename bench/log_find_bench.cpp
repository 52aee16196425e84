// log_find_bench: finding in a log of report lines, as after five searches
// of a tree of 1.4 million files (some 53 characters a line):
// - the time from the caret at the log's start to a name near its end,
//   back from the end round to one near the start, and to count every
//   match of a query found on many lines;
// - the longest time one event keeps the window's thread busy while keys
//   type a query that matches nothing into the find bar, and while Enter
//   steps on with it: the window answers nothing else meanwhile (the
//   desktop's ping included); and the time until the bar says "Nicht
//   gefunden".
//   log_find_bench [LINES]   (7,000,000 unless given)
// Uses the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/log_find.h"
#include "find/log_matches.h"
#include "platform/widgets/memo/memo.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The application, timing each event it hands out from the event loop (or
// from main): the longest of them is the longest time the window answered
// nothing else.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_++ > 0) return Handled(QApplication::notify(receiver, event));
    const auto start = Clock::now();
    const bool handled = QApplication::notify(receiver, event);
    longest_ = std::max(longest_, MillisecondsSince(start));
    return Handled(handled);
  }

  // The longest event since the last call.
  double TakeLongest() { return std::exchange(longest_, 0.0); }

 private:
  bool Handled(bool handled) {
    --depth_;
    return handled;
  }

  int depth_ = 0;
  double longest_ = 0;
};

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

// What one key costs the window: the event that brings it, and each event
// after it until the bar says "Nicht gefunden" again.
struct KeyCost {
  double longestEvent = 0;
  double untilNotFound = 0;
};

KeyCost Press(TimedApplication& application, QWidget* field, QKeyEvent key, zwirnel::LogFind& find) {
  application.TakeLongest();
  const auto start = Clock::now();
  QApplication::sendEvent(field, &key);
  while (!find.Settled()) QApplication::processEvents();
  return {application.TakeLongest(), MillisecondsSince(start)};
}

void MeasureStalls(TimedApplication& application, zwirnel::TMemo& memo, zwirnel::LogFind& find) {
  memo.SetSelStart(0);
  find.Open();
  QWidget* field = QApplication::focusWidget();
  if (qobject_cast<QLineEdit*>(field) == nullptr) {
    std::printf("the find field has no focus\n");
    return;
  }
  KeyCost typing;
  for (const char letter : std::string("kein_solcher_name")) {
    const KeyCost cost =
        Press(application, field, QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter)), find);
    typing.longestEvent = std::max(typing.longestEvent, cost.longestEvent);
    typing.untilNotFound = std::max(typing.untilNotFound, cost.untilNotFound);
  }
  const KeyCost enter = Press(application, field, QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier), find);
  std::printf(
      "a query without a match (\"%s\"): the longest event of a key %.1f ms, of Enter %.1f ms; "
      "\"Nicht gefunden\" %.0f ms after a key, %.0f ms after Enter\n",
      find.State().toStdString().c_str(), typing.longestEvent, enter.longestEvent, typing.untilNotFound,
      enter.untilNotFound);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TimedApplication application(argc, argv);
  const int lineCount = argc > 1 ? std::atoi(argv[1]) : 7000000;
  QWidget window;
  window.resize(418, 319);
  auto* memo = new zwirnel::TMemo(&window);
  memo->setGeometry(8, 8, 401, 289);
  uint64_t characters = 0;
  for (int line = 0; line < lineCount; ++line) {
    const ReportLine report(line);
    memo->AddJoined(report.head, report.folderNumber, report.folder, report.name);
    characters += report.head.size() + report.folder.size() + report.name.size();
  }
  memo->Flush();
  const zwirnel::LineSource lines{[memo](int line) { return memo->ShownLine(line); }, memo->Count()};

  auto start = Clock::now();
  const auto nearEnd =
      zwirnel::NextMatch(lines, zwirnel::LineMatcher("datei_" + std::to_string(lineCount - 5) + "."), {0, 0});
  const double toNearEnd = MillisecondsSince(start);
  start = Clock::now();
  const auto roundTheEnd = zwirnel::NextMatch(lines, zwirnel::LineMatcher("DATEI_17.TXT"), {memo->Count() - 2, 0});
  const double toRoundTheEnd = MillisecondsSince(start);
  start = Clock::now();
  const zwirnel::LineMatcher often(".pdf");
  zwirnel::MatchCounter counter(often, memo->Count());
  while (!counter.CountOn(lines, 256 * 1024)) {
  }
  const double counting = MillisecondsSince(start);
  std::printf(
      "%d lines, %llu characters: to a name near the end %.0f ms (%s), round the end to one near the start %.0f ms "
      "(%s), %llu matches of \".pdf\" counted in %.0f ms\n",
      lineCount, static_cast<unsigned long long>(characters), toNearEnd, nearEnd ? "found" : "missed", toRoundTheEnd,
      roundTheEnd && roundTheEnd->wrapped ? "found" : "missed", static_cast<unsigned long long>(counter.Total()),
      counting);

  zwirnel::LogFind find(memo);
  window.show();
  window.activateWindow();
  QApplication::processEvents();
  MeasureStalls(application, *memo, find);
  return 0;
}
