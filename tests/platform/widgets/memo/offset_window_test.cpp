#include "platform/widgets/memo/offset_window.h"

#include <gtest/gtest.h>

#include <string>

namespace zwirnel {
namespace {

// A window of 100 positions over texts whose lines start every 10.
OffsetWindow::Position EveryTenth(OffsetWindow::Position position) { return position - position % 10; }

TEST(OffsetWindow, TextsAnIntCountsAreCountedFromTheirStart) {
  OffsetWindow window(100);
  window.Follow(80, 100, EveryTenth);
  EXPECT_EQ(window.PositionAt(0), 0);
  EXPECT_EQ(window.Offset(80), 80);
  EXPECT_EQ(window.Count(100), 100);
}

// Each step follows the caret to a place in a text of 1,000 positions, and
// the window starts where the step says.
TEST(OffsetWindow, FollowsThePlaceOnlyNearAnEdgeAndStartsAtALine) {
  struct Step {
    OffsetWindow::Position place;
    OffsetWindow::Position start;
  };
  const Step steps[] = {
      {0, 0},       // at the text's start
      {74, 0},      // a quarter span from the far edge: stays
      {76, 20},     // nearer: half a span back, at the line start there
      {50, 20},     // back within the margin's reach: stays
      {45, 20},     // a quarter past the start: stays
      {44, 0},      // nearer: half a span back is before the text, its start
      {999, 900},   // the end: the last span of the text
      {960, 900},   // within the last span's inner part
      {1000, 900},  // the place behind the last character
      {500, 450},   // a jump: half a span back
  };
  OffsetWindow window(100);
  for (const Step& step : steps) {
    SCOPED_TRACE("place " + std::to_string(step.place));
    window.Follow(step.place, 1000, EveryTenth);
    EXPECT_EQ(window.PositionAt(0), step.start);
    EXPECT_EQ(window.Offset(step.place), step.place - step.start);
    EXPECT_EQ(window.Count(1000), 100);
  }
}

TEST(OffsetWindow, PositionsOutsideStandAtItsEdges) {
  OffsetWindow window(100);
  window.Follow(500, 1000, EveryTenth);
  EXPECT_EQ(window.Offset(10), 0);
  EXPECT_EQ(window.Offset(900), 100);
}

// A line longer than the span cannot start the window: it starts within the
// line, half a span before the place.
TEST(OffsetWindow, StartsWithinALineTooLongToStartAt) {
  OffsetWindow window(100);
  window.Follow(500, 1000, [](OffsetWindow::Position) { return OffsetWindow::Position{0}; });
  EXPECT_EQ(window.PositionAt(0), 450);
}

}  // namespace
}  // namespace zwirnel
