#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scan_rules.h"
#include "search_counters.h"
#include "search_view.h"

namespace zwirnel {

// Status field 0 while a search runs and has shown no file yet.
inline constexpr std::string_view kSearchRunning = " Suche l\u00E4uft.";
// The log's line after the last group of a report cut short.
inline constexpr std::string_view kReportCutShort = "Bericht abgebrochen: nicht alle Gruppen ausgegeben.";

// The list of source directories, in order.
using SourceListLoader = std::function<std::vector<std::string>()>;

// One whole search (the body of the search command): loads the source list,
// scans every source directory into the file list, reports each group of
// files with the same name into the log, and keeps the status fields and the
// counters up to date; runs to its end before it returns. An exception from
// loadSourceList ends the run at once, leaving the status fields as they are.
//
// From the start of the scan until the first file is shown, status field 0
// says that the search runs (kSearchRunning).
//
// A view that raises SearchStopped stops the run: stopped during the scan,
// the log says so ("Suche abgebrochen: nicht alle Verzeichnisse
// durchsucht.") and the report of the files met until then follows; stopped
// while the report is written, the lines written stay and kReportCutShort
// follows them. Either way the log ends with "Abgebrochen." instead of
// "Fertig.", status field 0 says so and the counters keep their values.
// The search command leaves rules at their defaults.
void RunSearch(SearchView& view, SearchCounters& counters, const SourceListLoader& loadSourceList,
               const ScanRules& rules = {});

}  // namespace zwirnel
