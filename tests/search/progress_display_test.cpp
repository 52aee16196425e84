/*
 * Checks the turning mark in status field 3 and the refresh after each 51 steps, first step by
 * step and then for Advance, which must leave the same state as that many single steps.
 */
#include "search/progress_display.h"

#include <gtest/gtest.h>

#include "recording_view.h"

namespace zwirnel {
namespace {

using testing::RecordingView;

TEST(StepProgress, MarksTurnAQuarterAStepStartingWithDash) {
  RecordingView view;
  SearchCounters counters;
  ProgressDisplay progress(view, counters);
  std::string marks;
  for (int step = 0; step < 9; ++step) {
    progress.StepProgress();
    marks += view.fields[3];
  }
  // Phase 0 shows the dash, and the ninth step starts the second turn, which leaves the phase at 9
  // % 8 = 1.
  EXPECT_EQ(marks, "-\\|/-\\|/-");
  EXPECT_EQ(counters.ProgressPhase, 1);
}

TEST(StepProgress, FiftyStepsNoRefreshTheFiftyFirstRefreshesAndRestarts) {
  RecordingView view;
  SearchCounters counters;
  ProgressDisplay progress(view, counters);
  for (int step = 0; step < 50; ++step) progress.StepProgress();
  EXPECT_EQ(view.refreshes, 0);
  EXPECT_EQ(counters.RefreshCount, 50);
  progress.StepProgress();
  EXPECT_EQ(view.refreshes, 1);
  EXPECT_EQ(counters.RefreshCount, 0);
  for (int step = 0; step < 51; ++step) progress.StepProgress();
  EXPECT_EQ(view.refreshes, 2);
}

TEST(ProgressAdvance, LeavesWhatTheSingleStepsLeave) {
  // From refresh count 20 the first refresh falls on step 31, so 0, 1, 7 and 8 bring none and the
  // larger cases do.
  const uint64_t cases[] = {0, 1, 7, 8, 50, 51, 52, 101, 102, 1000, 5'000'000'000ull};
  for (const uint64_t steps : cases) {
    SCOPED_TRACE(steps);
    RecordingView bulkView, singleView;
    SearchCounters bulk{3, 20, 0, 0}, single{3, 20, 0, 0};
    ProgressDisplay(bulkView, bulk).Advance(steps);
    ProgressDisplay singleProgress(singleView, single);
    for (uint64_t step = 0; step < std::min<uint64_t>(steps, 2000); ++step) singleProgress.StepProgress();
    // Too many steps to walk singly are checked by formula: 5,000,000,000 steps from 3 and 20
    // leave phase 3 and refresh count 4.
    if (steps > 2000) {
      EXPECT_EQ(bulk.ProgressPhase, static_cast<int32_t>((3 + steps) % 8));
      EXPECT_EQ(bulk.RefreshCount, static_cast<int32_t>((20 + steps) % 51));
      continue;
    }
    EXPECT_EQ(bulk.ProgressPhase, single.ProgressPhase);
    EXPECT_EQ(bulk.RefreshCount, single.RefreshCount);
    EXPECT_EQ(bulkView.fields[3], singleView.fields[3]);
    EXPECT_EQ(bulkView.refreshes > 0, singleView.refreshes > 0);
  }
}

}  // namespace
}  // namespace zwirnel
