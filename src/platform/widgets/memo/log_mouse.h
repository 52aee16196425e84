#pragma once

#include <QPoint>
#include <chrono>
#include <utility>

#include "log_cursor.h"
#include "log_geometry.h"

namespace zwirnel {

// The mouse's part in a log's selection, as in Qt's text views: a click puts
// the caret (Shift+click extends the selection to it), a double click
// selects a word and a press soon after it, where it was, the line; a drag
// then extends the selection by that unit, and one above or below the view
// scrolls a row towards the pointer each time it is followed.
class LogMouse {
 public:
  LogMouse(LogCursor& cursor, LogGeometry& geometry) : cursor_(cursor), geometry_(geometry) {}

  // The left button pressed at a place in the view.
  void Press(QPoint at, bool extend);
  void DoubleClick(QPoint at);
  // Whether the button was pressed in the view and not yet let go.
  bool Dragging() const { return selecting_; }
  // Follows a drag to a place in a view of a height: false when the
  // selection stayed as it was.
  bool DragTo(QPoint at, int viewHeight);
  // The button let go: whether it ended a drag.
  bool Release() { return std::exchange(selecting_, false); }
  // Whether the last drag went above or below the view, where it goes on
  // scrolling while the pointer stays.
  bool OffView() const { return selecting_ && offView_; }
  QPoint DragPoint() const { return dragPoint_; }

 private:
  bool IsTripleClick(QPoint at) const;

  LogCursor& cursor_;
  LogGeometry& geometry_;
  bool selecting_ = false;
  bool offView_ = false;
  QPoint dragPoint_;
  std::chrono::steady_clock::time_point doubleClickTime_{};
  QPoint doubleClickPoint_;
};

}  // namespace zwirnel
