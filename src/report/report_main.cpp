// zwirnel-report: runs a search without windows and prints its log lines.
//
//   zwirnel-report            searches the sources of the desktop program
//                             zwirnel installed beside this program
//   zwirnel-report DIR...     searches the given directories, in order
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/file_system.h"
#include "report/terminal_status_view.h"
#include "search/search_run.h"
#include "stage/file_locations.h"
#include "stage/source_list.h"

namespace {

constexpr char kUsage[] =
    "Aufruf: zwirnel-report [--] [VERZEICHNIS...]\n"
    "Sucht gleichnamige Dateien in den Verzeichnissen der Quellenliste von zwirnel\n"
    "oder, wenn Verzeichnisse angegeben sind, in diesen.\n";

// The source list file of the desktop program installed beside this one.
std::string DesktopSourceListFile() {
  return zwirnel::SourceListFileNameFor(zwirnel::ExtractFilePath(zwirnel::ExecutablePath()) + "zwirnel");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> directories(argv + std::min(argc, 1), argv + argc);
  if (!directories.empty() && (directories[0] == "--help" || directories[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!directories.empty() && directories[0] == "--") directories.erase(directories.begin());
  const bool commandLineSources = !directories.empty();

  zwirnel::TerminalStatusView view(stdout, stderr, isatty(STDERR_FILENO) == 1);
  zwirnel::SearchCounters counters;
  try {
    zwirnel::RunSearch(view, counters, [&] {
      return commandLineSources ? directories : zwirnel::LoadSourceList(DesktopSourceListFile());
    });
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "zwirnel-report: %s\n", error.what());
    return 2;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
