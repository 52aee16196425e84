#include "search_run.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "directory_scan.h"
#include "file_list.h"
#include "groups_memory.h"
#include "name_matching.h"
#include "progress_display.h"
#include "walk/listing_memory.h"

namespace zwirnel {

namespace {

// What is kept for the next search may cost: no more than 50 bytes a file,
// nor more than the search itself held for the same files, beyond a little
// that a small tree of many folders and few files may always keep. The
// listings are held against its list of files; with the groups, against
// the list and the groups.
// Why this value: docs/decisions.md, "Kept for the next search: 50 bytes a file".
constexpr size_t kKeptBytesAFile = 50;
constexpr size_t kAlwaysKept = size_t{64} << 10;

size_t KeptLimit(const FileList& files, size_t bytesHeld) {
  return std::min(bytesHeld, kKeptBytesAFile * files.Count()) + kAlwaysKept;
}

void ResetStatusBar(SearchView& view) {
  view.SetStatus(0, " Fertig.");
  view.SetStatus(3, "");
  view.SetStatus(2, "");
  view.SetStatus(1, "");
}

// Groups the files of the list in its order, as the scan does when it
// groups each as found.
void GroupAll(const FileList& files, NameGroups& groups) {
  for (size_t entry = 0; entry < files.Count(); ++entry) groups.Add(files.Name(entry));
  groups.Finish();
}

// Finishes the groups of the files the scan grouped as it found them, or
// groups them now; but takes the groups kept where the whole walk met what
// the kept search met. True when they were taken.
bool FinishGroups(const FileList& files, const std::vector<std::string>& sources, const WalkTrace& trace,
                  const ScanRules& rules, bool groupedLater, bool stopped, NameGroups& groups) {
  if (!groupedLater) {
    groups.Finish();
    return false;
  }
  std::optional<NameGroups> kept;
  if (!stopped) kept = rules.groups->TakeIfMetAgain(sources, trace, files.Count());
  if (!kept) {
    GroupAll(files, groups);
    return false;
  }
  groups = std::move(*kept);
  return true;
}

// The groups of a whole search are kept while they and the listings kept
// stay within the limit; not at all where no listing is kept, for no later
// walk can then meet the same files from kept listings alone.
void KeepGroups(const ScanRules& rules, const FileList& files, std::vector<std::string> sources, WalkTrace trace,
                NameGroups groups) {
  if (rules.listings->BytesKept() == 0) return;
  groups.ShrinkToFit();
  const size_t cost = GroupsMemory::CostOf(sources, trace.entered, groups);
  if (rules.listings->BytesKept() + cost > KeptLimit(files, files.BytesNeeded() + groups.BytesHeld())) return;
  rules.groups->Keep(std::move(sources), std::move(trace), std::move(groups));
}

}  // namespace

void RunSearch(SearchView& view, SearchCounters& counters, const SourceListLoader& loadSourceList,
               const ScanRules& rules) {
  const ViewAbilities abilities = view.Abilities();
  FileList files;
  NameGroups groups;
  counters = SearchCounters{};
  ProgressDisplay progress(view, counters);
  view.AppendLog("Lade Quellenliste.");
  std::vector<std::string> sources = loadSourceList();
  const bool keepsGroups = rules.groups && rules.listings;
  const bool groupsLater = keepsGroups && rules.groups->HoldsSearchOf(sources);
  if (rules.groups && !groupsLater) rules.groups->Forget();
  if (sources.empty()) {
    view.AppendLog("Keine Verzeichnisquellen vorhanden.");
    ResetStatusBar(view);
    return;
  }
  view.AppendLog("Durchsuche Verzeichnisse nach Dateien.");
  view.SetStatus(0, kSearchRunning);
  bool stopped = false;
  if (rules.listings) rules.listings->BeginRound();
  WalkTrace trace;
  try {
    DirectoryScan scan(files, groups, view, counters, progress, rules);
    if (keepsGroups) scan.TraceWalks();
    if (groupsLater) scan.LeaveGroupingForLater();
    for (const std::string& source : sources) scan.ScanDirectory(source);
    trace = scan.TakeTrace();
  } catch (const SearchStopped&) {
    stopped = true;
    view.AppendLog("Suche abgebrochen: nicht alle Verzeichnisse durchsucht.");
  }
  if (rules.listings) rules.listings->EndRound(!stopped, KeptLimit(files, files.BytesNeeded()));
  if (files.Count() > 0) view.AppendLog("Dateidoppel werden gesucht.");
  const bool sameAsLastWhole = FinishGroups(files, sources, trace, rules, groupsLater, stopped, groups);
  if (abilities.reportBounds != nullptr) abilities.reportBounds->ReportBegins(sameAsLastWhole);
  const bool repeats = sameAsLastWhole && abilities.repeats != nullptr && abilities.repeats->RepeatsReport();
  bool found = false;
  bool reportCut = false;
  try {
    found = ReportSameNames(files, groups, view, progress, repeats);
  } catch (const SearchStopped&) {
    reportCut = true;
  }
  stopped = stopped || reportCut;
  if (abilities.reportBounds != nullptr) abilities.reportBounds->ReportEnds(!stopped);
  if (reportCut) view.AppendLog(kReportCutShort);
  if (!stopped && !found) view.AppendLog("Keine Dateidoppel gefunden. Gut so :-)");
  view.AppendLog(" ");
  if (!stopped) {
    if (keepsGroups) KeepGroups(rules, files, std::move(sources), std::move(trace), std::move(groups));
    view.AppendLog("Fertig.");
    ResetStatusBar(view);
    return;
  }
  view.AppendLog("Abgebrochen.");
  view.SetStatus(0, " Abgebrochen.");
}

}  // namespace zwirnel
