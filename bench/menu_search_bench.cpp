// menu_search_bench: runs "Suchen" from the main window's menu over a tree
// and reports the total time and the time spent painting; then
// copies the whole log as Ctrl+A, Ctrl+C do and pastes it as another
// program would ask for it, and reports the time of each and the peak
// memory.
//   menu_search_bench TREE_DIR [SEARCHES]
// With SEARCHES, the search runs that many times before the log is copied,
// so that the log holds that many reports; the time given is the first's,
// and the second's is given beside it (the window keeps the listings of the
// directories from one search to the next).
// Uses the offscreen platform unless QT_QPA_PLATFORM says otherwise. Writes
// its own source list file beside itself and removes it afterwards.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup.h"
#include "app/unit1.h"
#include "platform/files/string_list_file.h"
#include "process_status.h"
#include "settings/file_locations.h"

namespace {

// The processor time this thread, or the whole process, has used.
double ProcessorSeconds(clockid_t clock) {
  timespec used{};
  clock_gettime(clock, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The application, timing every paint event it delivers to a widget: what
// the window's painting costs during a search, forced repaints included.
class PaintTimingApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::Paint) return QApplication::notify(receiver, event);
    const auto start = std::chrono::steady_clock::now();
    const bool handled = QApplication::notify(receiver, event);
    ++paints;
    paintTime += std::chrono::steady_clock::now() - start;
    return handled;
  }
  long paints = 0;
  std::chrono::nanoseconds paintTime{0};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: menu_search_bench TREE_DIR [SEARCHES]\n");
    return 2;
  }
  const int searches = argc == 3 ? std::stoi(argv[2]) : 1;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  PaintTimingApplication qtApplication(argc, argv);
  zwirnel::SaveStringListFile(zwirnel::SourceListFileName(), {argv[1]});
  double seconds = 0;
  double windowThreadSeconds = 0;
  double processSeconds = 0;
  double secondSeconds = 0;
  double secondWindowThreadSeconds = 0;
  double secondProcessSeconds = 0;
  int logLines = 0;
  long residentKiB = 0;
  double copySeconds = 0;
  double pasteSeconds = 0;
  qsizetype pastedBytes = 0;
  long peakKiB = 0;
  long peakBeforeCopyKiB = 0;
  {
    zwirnel::TApplication application;
    zwirnel::StartUp(application);
    zwirnel::Form1->show();
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    const double threadStart = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double processStart = ProcessorSeconds(CLOCK_PROCESS_CPUTIME_ID);
    zwirnel::Form1->Suchen1->trigger();
    QApplication::processEvents();  // until the report shows in the window
    seconds = SecondsSince(start);
    windowThreadSeconds = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    processSeconds = ProcessorSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    residentKiB = StatusKiB("VmRSS");
    for (int search = 1; search < searches; ++search) {
      const auto again = std::chrono::steady_clock::now();
      const double threadAgain = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
      const double processAgain = ProcessorSeconds(CLOCK_PROCESS_CPUTIME_ID);
      zwirnel::Form1->Suchen1->trigger();
      QApplication::processEvents();
      if (search != 1) continue;
      secondSeconds = SecondsSince(again);
      secondWindowThreadSeconds = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID) - threadAgain;
      secondProcessSeconds = ProcessorSeconds(CLOCK_PROCESS_CPUTIME_ID) - processAgain;
    }
    logLines = zwirnel::Form1->Memo1->Count();

    peakBeforeCopyKiB = StatusKiB("VmHWM");
    const auto copyStart = std::chrono::steady_clock::now();
    zwirnel::Form1->Memo1->SelectAll();
    zwirnel::Form1->Memo1->CopyToClipboard();
    copySeconds = SecondsSince(copyStart);
    const auto pasteStart = std::chrono::steady_clock::now();
    pastedBytes = QApplication::clipboard()->mimeData()->data("text/plain").size();
    pasteSeconds = SecondsSince(pasteStart);
    peakKiB = StatusKiB("VmHWM");
  }
  std::filesystem::remove(zwirnel::SourceListFileName());
  std::filesystem::remove(zwirnel::SettingsFileName());
  const double paintSeconds = std::chrono::duration<double>(qtApplication.paintTime).count();
  std::printf("search from the menu until the report shows: %.3f s, %d log lines\n", seconds, logLines);
  std::printf("the window's thread busy meanwhile: %.3f s, all threads %.3f s\n", windowThreadSeconds, processSeconds);
  std::printf("resident memory after the search: %.1f MiB\n", residentKiB / 1024.0);
  if (searches > 1) {
    std::printf("second search from the menu: %.3f s, %.2f of the first\n", secondSeconds,
                seconds > 0 ? secondSeconds / seconds : 0.0);
    std::printf("the window's thread busy meanwhile: %.3f s, all threads %.3f s\n", secondWindowThreadSeconds,
                secondProcessSeconds);
  }
  std::printf("widgets painted:      %ld, %.3f s (%.1f %% of the search)\n", qtApplication.paints, paintSeconds,
              seconds > 0 ? 100.0 * paintSeconds / seconds : 0.0);
  std::printf("copying the whole log: %.3f s; pasting it: %.3f s, %.1f MiB; peak memory %.1f MiB, %.1f MiB before\n",
              copySeconds, pasteSeconds, static_cast<double>(pastedBytes) / (1 << 20), peakKiB / 1024.0,
              peakBeforeCopyKiB / 1024.0);
  return 0;
}
