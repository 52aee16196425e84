// menu_search_bench: runs "Suchen" from the main window's menu over a tree
// and reports the total time and the time spent in forced repaints.
//   menu_search_bench TREE_DIR
// Uses the offscreen platform unless QT_QPA_PLATFORM says otherwise. Writes
// its own source list file beside itself and removes it afterwards.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup.h"
#include "app/unit1.h"
#include "platform/files/string_list_file.h"
#include "stage/file_locations.h"

namespace {

// The program's resident memory now, from /proc/self/status.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: menu_search_bench TREE_DIR\n");
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qtApplication(argc, argv);
  zwirnel::SaveStringListFile(zwirnel::SourceListFileName(), {argv[1]});
  double seconds = 0;
  int logLines = 0;
  long residentKiB = 0;
  {
    zwirnel::TApplication application;
    zwirnel::StartUp(application);
    zwirnel::Form1->show();
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    zwirnel::Form1->Suchen1->trigger();
    QApplication::processEvents();  // until the report shows in the window
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    logLines = zwirnel::Form1->Memo1->Count();
    residentKiB = ResidentKiB();
  }
  std::filesystem::remove(zwirnel::SourceListFileName());
  std::filesystem::remove(zwirnel::SettingsFileName());
  const auto& painting = zwirnel::ForcedRefreshStatistics();
  const double paintSeconds = std::chrono::duration<double>(painting.paintTime).count();
  std::printf("search from the menu until the report shows: %.2f s, %d log lines\n", seconds, logLines);
  std::printf("resident memory after the search: %.1f MiB\n", residentKiB / 1024.0);
  std::printf("forced repaints:      %ld, %.3f s (%.1f %% of the search)\n", painting.repaints, paintSeconds,
              seconds > 0 ? 100.0 * paintSeconds / seconds : 0.0);
  return 0;
}
