/*
 * Keeps an int-sized window on a long text: Follow moves its start when Holds finds place too near
 * an edge, and the conversions count from that start.
 */
#include "offset_window.h"

#include <algorithm>

namespace zwirnel {

bool OffsetWindow::Holds(Position place, Position length) const {
  const Position margin = span_ / 4;
  const bool roomBefore = start_ == 0 || place - start_ >= margin;
  const bool roomAfter = start_ + span_ >= length || start_ + span_ - place >= margin;
  return place >= start_ && place <= start_ + span_ && roomBefore && roomAfter;
}

void OffsetWindow::Follow(Position place, Position length, const LineStart& lineStart) {
  if (length <= span_) {
    start_ = 0;
    return;
  }
  if (Holds(place, length)) return;
  const Position wanted = std::clamp<Position>(place - span_ / 2, 0, length - span_);
  // A line so long that its start is far behind starts the window where it is.
  const Position lineBegin = lineStart(wanted);
  // With a span of 100 and place 500, wanted is 450. A line starting at 430 is 70 behind and
  // becomes the start; one starting at 420 is 80 behind, over the limit of 75, so 450 stays.
  start_ = place - lineBegin <= span_ - span_ / 4 ? lineBegin : wanted;
}

int OffsetWindow::Offset(Position position) const {
  return static_cast<int>(std::clamp<Position>(position - start_, 0, span_));
}

}  // namespace zwirnel
