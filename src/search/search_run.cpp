/*
 * Runs one search from the source list to the closing log line. The scan fills the file list and
 * the name groups, which the report then reads. A stop raised by the view is caught separately
 * around scan and report, so a run stopped while scanning still reports what it met.
 */
#include "search_run.h"

#include <algorithm>

#include "directory_scan.h"
#include "file_list.h"
#include "name_matching.h"
#include "progress_display.h"
#include "walk/listing_memory.h"

namespace zwirnel {

namespace {

// What kept listings may cost: no more than 50 bytes a file, nor more than
// the search's own list of files, beyond a little that a small tree of many
// folders and few files may always keep.
constexpr size_t kListingBytesAFile = 50;
constexpr size_t kListingsAlwaysKept = size_t{64} << 10;

// With 1000 files the limit is at most 50,000 + 65,536 = 115,536 bytes, and less when the file
// list itself needs under 50,000.
size_t ListingsLimit(const FileList& files) {
  return std::min(files.BytesNeeded(), kListingBytesAFile * files.Count()) + kListingsAlwaysKept;
}

void ResetStatusBar(SearchView& view) {
  view.SetStatus(0, " Fertig.");
  view.SetStatus(3, "");
  view.SetStatus(2, "");
  view.SetStatus(1, "");
}

}  // namespace

void RunSearch(SearchView& view, SearchCounters& counters, const SourceListLoader& loadSourceList,
               const ScanRules& rules) {
  FileList files;
  NameGroups groups;
  counters = SearchCounters{};
  ProgressDisplay progress(view, counters);
  view.AppendLog("Lade Quellenliste.");
  const std::vector<std::string> sources = loadSourceList();
  if (sources.empty()) {
    view.AppendLog("Keine Verzeichnisquellen vorhanden.");
    ResetStatusBar(view);
    return;
  }
  view.AppendLog("Durchsuche Verzeichnisse nach Dateien.");
  bool stopped = false;
  if (rules.listings) rules.listings->BeginRound();
  try {
    DirectoryScan scan(files, groups, view, counters, progress, rules);
    for (const std::string& source : sources) scan.ScanDirectory(source);
  } catch (const SearchStopped&) {
    stopped = true;
    view.AppendLog("Suche abgebrochen: nicht alle Verzeichnisse durchsucht.");
  }
  // Reached after a stop too, so that the round begun above is ended and learns whether the scan
  // was complete.
  if (rules.listings) rules.listings->EndRound(!stopped, ListingsLimit(files));
  if (files.Count() > 0) view.AppendLog("Dateidoppel werden gesucht.");
  // The report reads the placed members, also after a scan cut short.
  groups.Finish();
  try {
    if (!ReportSameNames(files, groups, view, progress)) view.AppendLog("Keine Dateidoppel gefunden. Gut so :-)");
  } catch (const SearchStopped&) {
    stopped = true;
  }
  view.AppendLog(" ");
  if (!stopped) {
    view.AppendLog("Fertig.");
    ResetStatusBar(view);
    return;
  }
  view.AppendLog("Abgebrochen.");
  // Fields 1 to 3 keep their last texts here.
  view.SetStatus(0, " Abgebrochen.");
}

}  // namespace zwirnel
