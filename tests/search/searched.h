#pragma once

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "recording_view.h"
#include "search/groups_memory.h"
#include "search/search_run.h"
#include "walk/listing_memory.h"

namespace zwirnel::testing {

// Short margins, so that a tree made by a case is settled after a short
// wait; local file systems stamp changes within a few milliseconds.
inline std::shared_ptr<ListingMemory> ListingMemoryOfShortMargins() {
  return std::make_shared<ListingMemory>(ListingMargins{std::chrono::milliseconds(50)});
}

// What a search shows: its log, the status fields, each text of field 0 and
// the counters.
struct Shown {
  RecordingView view;
  SearchCounters counters;

  bool operator==(const Shown& other) const {
    return view.log == other.view.log && view.fields == other.view.fields &&
           view.field0History == other.view.field0History && counters.FileCount == other.counters.FileCount &&
           counters.DirCount == other.counters.DirCount;
  }
};

inline void PrintTo(const Shown& shown, std::ostream* out) {
  for (const std::string& line : shown.view.log) *out << "\n  " << line;
  *out << "\n  files " << shown.counters.FileCount << ", directories " << shown.counters.DirCount;
  for (const std::string& field : shown.view.fields) *out << "\n  field \"" << field << '"';
  for (const std::string& text : shown.view.field0History) *out << "\n  field 0 was \"" << text << '"';
}

// A search of sources as the window makes it, with the listings and groups
// kept from the searches before (none: a fresh program's search).
inline std::unique_ptr<Shown> Searched(const std::vector<std::string>& sources,
                                       const std::shared_ptr<ListingMemory>& listings,
                                       const std::shared_ptr<GroupsMemory>& groups = nullptr) {
  auto shown = std::make_unique<Shown>();
  ScanRules rules;
  rules.listings = listings;
  rules.groups = groups;
  RunSearch(
      shown->view, shown->counters, [sources] { return sources; }, rules);
  return shown;
}

}  // namespace zwirnel::testing
