#pragma once

#include <cstdint>

#include "search_counters.h"
#include "search_view.h"

namespace zwirnel {

// The rotating progress mark in status field 3 and the forced refresh every
// 51st step, kept in the main window's counters.
class ProgressDisplay {
 public:
  ProgressDisplay(SearchView& view, SearchCounters& counters) : view_(view), counters_(counters) {}

  // One progress step taken quietly (AdvanceQuietly); true when a refresh
  // falls due with it, for the caller to show the mark and ask for the
  // refresh where one would repaint.
  bool StepQuietly();

  // Exactly what `steps` single steps leave behind: the same phase, mark and
  // count since the last refresh. The refreshes that fall due within them are
  // asked for once.
  void Advance(uint64_t steps);

  // The same, without showing the mark or asking for a refresh: the mark
  // is shown at the next Advance, or by ShowMark.
  void AdvanceQuietly(uint64_t steps);
  void ShowMark();
  // Shows the mark where steps were taken quietly since it was shown.
  void CatchUp() {
    if (markBehind_) ShowMark();
  }
  // While the search waits and no step comes, turns the mark shown one
  // place on, so that the window does not look stopped; the counters stay
  // as they are, and the next mark shown for a step is that step's.
  void TurnWhileWaiting();

 private:
  // Counts the steps; whether a refresh falls due within them.
  bool Count(uint64_t steps);

  SearchView& view_;
  SearchCounters& counters_;
  bool markBehind_ = false;    // steps were taken quietly since the mark was shown
  uint64_t turnsWaiting_ = 0;  // the places turned on while waiting since the mark was shown
};

}  // namespace zwirnel
