#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "report_view.h"
#include "search/scan_rules.h"
#include "sources_file.h"

namespace zwirnel {

// Without -j, --json and -c look at up to eight files, or compare up to
// eight groups, at once where the file system answers each late.
inline constexpr size_t kLooksAtOnceByDefault = 8;

// What the command line of zwirnel-report asks for.
struct ReportOptions {
  bool showHelp = false;
  bool showVersion = false;
  bool verbose = false;
  bool oneFileSystem = false;
  bool content = false;  // which members of a group have the same bytes
  // -j: the most threads listing directories ahead of the walk, and the
  // files looked at, or groups compared, at once where each answers late;
  // unset, as many threads as there may be list ahead (ScanRules), and
  // kLooksAtOnceByDefault files are looked at once.
  std::optional<size_t> readersAhead;
  ReportFormat format = ReportFormat::kLog;
  std::vector<std::string> excludes;      // -E: patterns whose letters count as they are
  std::vector<std::string> iexcludes;     // -I: patterns compared as names are
  std::vector<SourcesFile> sourcesFiles;  // --sources, --sources0: their directories come first
  std::vector<std::string> directories;
  std::string usageError;  // not empty: the command line is wrong, and says so
};

// Reads the command line the GNU way: short and long options, options
// after directories as well, "--" ends the options.
ReportOptions ParseReportOptions(int argc, char** argv);

// The text of --help.
extern const char kReportHelp[];

}  // namespace zwirnel
