// results_window_bench: runs "Suchen" from the main window's menu over a
// tree with the results window open and reports what the window costs:
// the time from the search's end until the window shows every group, until
// the members' sizes and times have arrived from the background (and the
// longest the window's event loop waited meanwhile), to sort by size once
// they are there, and for each key typed into "Filter:"; and the bytes a
// member its tables hold, beside the program's peak memory.
//   results_window_bench TREE_DIR [FILTER]
// FILTER (default "bericht") is typed a letter at a time. Uses the offscreen
// platform unless QT_QPA_PLATFORM says otherwise. Writes its own source list
// file beside itself and removes it afterwards.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/results_window.h"
#include "app/startup.h"
#include "app/unit1.h"
#include "platform/files/string_list_file.h"
#include "process_status.h"
#include "settings/file_locations.h"

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs the event loop until done says so, and gives the longest time one
// turn of it took: how long a key or click would have waited at most.
double LongestTurnUntil(const std::function<bool()>& done) {
  double longest = 0;
  while (!done()) {
    const auto turn = std::chrono::steady_clock::now();
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    longest = std::max(longest, MillisecondsSince(turn));
  }
  return longest;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: results_window_bench TREE_DIR [FILTER]\n");
    return 2;
  }
  const std::string filter = argc == 3 ? argv[2] : "bericht";
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qtApplication(argc, argv);
  zwirnel::SaveStringListFile(zwirnel::SourceListFileName(), {argv[1]});
  {
    zwirnel::TApplication application;
    zwirnel::StartUp(application);
    zwirnel::Form1->show();
    zwirnel::Form1->Ergebnisse1->trigger();
    QApplication::processEvents();
    zwirnel::TResultsWindow& window = *zwirnel::ResultsWindow;

    const auto start = std::chrono::steady_clock::now();
    zwirnel::Form1->Suchen1->trigger();
    const double searchMs = MillisecondsSince(start);
    // The search ended inside the menu command, and the window took the
    // groups at its end: again, timed alone, with the paint that shows them.
    const zwirnel::ResultGroupsRecorder::Report report{window.Results().groups, true};
    const auto handOver = std::chrono::steady_clock::now();
    window.SearchEnded(report);
    window.repaint();
    const double shownMs = MillisecondsSince(handOver);
    const double longestTurnMs = LongestTurnUntil([&window] { return !window.LookingUp(); });
    const double factsMs = MillisecondsSince(handOver);

    const auto sortStart = std::chrono::steady_clock::now();
    window.SortBy->setCurrentText(QString::fromUtf8("Gr\u00F6\u00DFe"));
    window.repaint();
    const double sortMs = MillisecondsSince(sortStart);

    double slowestKeyMs = 0;
    for (size_t typed = 1; typed <= filter.size(); ++typed) {
      const auto key = std::chrono::steady_clock::now();
      window.Filter->setText(QString::fromStdString(filter.substr(0, typed)));
      window.repaint();
      slowestKeyMs = std::max(slowestKeyMs, MillisecondsSince(key));
    }

    const zwirnel::ShownResults& results = window.Results();
    const size_t members = results.groups->MemberCount();
    const double bytesPerMember = members == 0
                                      ? 0
                                      : static_cast<double>(results.groups->BytesHeld() + results.details->BytesHeld() +
                                                            results.groups->GroupCount() * sizeof(uint32_t)) /
                                            static_cast<double>(members);
    std::printf("search from the menu: %.0f ms; %zu groups, %zu files\n", searchMs, results.groups->GroupCount(),
                members);
    std::printf("groups shown: %.0f ms after the search's end\n", shownMs);
    std::printf("sizes and times arrived: %.0f ms after it; the window waited at most %.0f ms meanwhile\n", factsMs,
                longestTurnMs);
    std::printf("sort by size: %.0f ms\n", sortMs);
    std::printf("filter \"%s\", slowest key: %.1f ms (%zu groups left)\n", filter.c_str(), slowestKeyMs,
                results.shown.size());
    std::printf("the window's tables: %.1f bytes a member; peak resident %ld MiB\n", bytesPerMember,
                StatusKiB("VmHWM") / 1024);
  }
  std::filesystem::remove(zwirnel::SourceListFileName());
  return 0;
}
