/*
 * Checks how ProgressDisplay turns steps into a mark in field 3, a phase that runs from 0 to 7 and
 * a count that asks the view for a refresh when it would reach 51. Single steps are the yardstick:
 * bulk steps and quiet steps must leave the counters as Advance(1) leaves them. The counters live
 * outside the display, so a test can start them anywhere.
 */
#include "search/progress_display.h"

#include <gtest/gtest.h>

#include "recording_view.h"

namespace zwirnel {
namespace {

using testing::RecordingView;

TEST(ProgressStep, MarksTurnAQuarterAStepStartingWithDash) {
  RecordingView view;
  SearchCounters counters;
  ProgressDisplay progress(view, counters);
  std::string marks;
  for (int step = 0; step < 9; ++step) {
    progress.Advance(1);
    marks += view.fields[3];
  }
  // Four marks make a turn and the phase counts eight steps, so the ninth step shows the dash
  // again and leaves 9 % 8 = 1.
  EXPECT_EQ(marks, "-\\|/-\\|/-");
  EXPECT_EQ(counters.ProgressPhase, 1);
}

TEST(ProgressStep, FiftyStepsNoRefreshTheFiftyFirstRefreshesAndRestarts) {
  RecordingView view;
  SearchCounters counters;
  ProgressDisplay progress(view, counters);
  for (int step = 0; step < 50; ++step) progress.Advance(1);
  EXPECT_EQ(view.refreshes, 0);
  EXPECT_EQ(counters.RefreshCount, 50);
  progress.Advance(1);
  EXPECT_EQ(view.refreshes, 1);
  EXPECT_EQ(counters.RefreshCount, 0);
  for (int step = 0; step < 51; ++step) progress.Advance(1);
  EXPECT_EQ(view.refreshes, 2);
}

// While the search waits, the mark turns a place at each wait without
// touching the counters; the next step shows the mark that step gives, as
// if nobody had waited.
TEST(ProgressStep, WaitsTurnTheMarkAndTheNextStepShowsItsOwn) {
  // The mark follows from the phase modulo 4: phase 6 gives 2, the third mark, so the waits start
  // at the bar and the step afterwards shows the bar again.
  struct {
    const char* name;
    int32_t phase;
    int waits;
    const char* marksWhileWaiting;
    const char* markAfterTheStep;
  } specs[] = {
      {"one wait", 0, 1, "-", "-"},
      {"three waits", 0, 3, "-\\|", "-"},
      {"round the circle", 6, 4, "|/-\\", "|"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    RecordingView view;
    SearchCounters counters{spec.phase, 7, 0, 0};
    ProgressDisplay progress(view, counters);
    std::string marks;
    for (int wait = 0; wait < spec.waits; ++wait) {
      progress.TurnWhileWaiting();
      marks += view.fields[3];
    }
    EXPECT_EQ(marks, spec.marksWhileWaiting);
    EXPECT_EQ(counters.ProgressPhase, spec.phase);
    EXPECT_EQ(counters.RefreshCount, 7);
    EXPECT_EQ(view.refreshes, 0);
    progress.Advance(1);
    EXPECT_EQ(view.fields[3], spec.markAfterTheStep);
  }
}

TEST(ProgressAdvance, LeavesWhatTheSingleStepsLeave) {
  const uint64_t cases[] = {0, 1, 7, 8, 50, 51, 52, 101, 102, 1000, 5'000'000'000ull};
  for (const uint64_t steps : cases) {
    SCOPED_TRACE(steps);
    RecordingView bulkView, singleView;
    SearchCounters bulk{3, 20, 0, 0}, single{3, 20, 0, 0};
    ProgressDisplay(bulkView, bulk).Advance(steps);
    ProgressDisplay singleProgress(singleView, single);
    for (uint64_t step = 0; step < std::min<uint64_t>(steps, 2000); ++step) singleProgress.Advance(1);
    // The single steps stop at 2000, so a larger case is held against the arithmetic:
    // 5'000'000'000 steps leave phase 3 and a refresh count of 4.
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

// Steps taken quietly leave the counts that steps shown leave, say where a
// refresh falls due, and show the mark once caught up.
TEST(ProgressStep, QuietStepsLeaveWhatStepsShownLeave) {
  for (const int steps : {1, 8, 50, 51, 52, 160}) {
    SCOPED_TRACE(steps);
    RecordingView quietView, shownView;
    SearchCounters quiet{3, 20, 0, 0}, shown{3, 20, 0, 0};
    ProgressDisplay quietProgress(quietView, quiet), shownProgress(shownView, shown);
    int refreshesDue = 0;
    for (int step = 0; step < steps; ++step) {
      if (quietProgress.StepQuietly()) ++refreshesDue;
      shownProgress.Advance(1);
    }
    // The leading blank tells this text from the one-character marks that steps set, so no quiet
    // step has written the field.
    EXPECT_EQ(quietView.fields[3], " /");
    quietProgress.CatchUp();
    EXPECT_EQ(quietView.fields[3], shownView.fields[3]);
    EXPECT_EQ(quiet.ProgressPhase, shown.ProgressPhase);
    EXPECT_EQ(quiet.RefreshCount, shown.RefreshCount);
    // From a count of 20 the first refresh falls due at step 31, so 8 steps give none and 160 give
    // (20 + 160) / 51 = 3.
    EXPECT_EQ(refreshesDue, shownView.refreshes);
    EXPECT_EQ(quietView.refreshes, 0);
  }
}

}  // namespace
}  // namespace zwirnel
