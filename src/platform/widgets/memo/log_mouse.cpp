/*
 * Turns presses, double clicks and drags at places in the view into caret moves and selections;
 * DoubleClick leaves the time and place by which Press knows a third click.
 */
#include "log_mouse.h"

#include <QApplication>

namespace zwirnel {

void LogMouse::Press(QPoint at, bool extend) {
  cursor_.ForgetGoal();
  selecting_ = true;
  if (IsTripleClick(at)) return cursor_.SelectUnitAt(LogCursor::DragUnit::kLine, geometry_.PointAt(at));
  cursor_.StartCharacterDrag();
  cursor_.MoveTo(geometry_.PointAt(at), extend);
}

bool LogMouse::IsTripleClick(QPoint at) const {
  return std::chrono::steady_clock::now() - doubleClickTime_ <
             std::chrono::milliseconds(QApplication::doubleClickInterval()) &&
         (at - doubleClickPoint_).manhattanLength() < QApplication::startDragDistance();
}

void LogMouse::DoubleClick(QPoint at) {
  selecting_ = true;
  doubleClickTime_ = std::chrono::steady_clock::now();
  doubleClickPoint_ = at;
  cursor_.SelectUnitAt(LogCursor::DragUnit::kWord, geometry_.PointAt(at));
}

bool LogMouse::DragTo(QPoint at, int viewHeight) {
  dragPoint_ = at;
  // In a view 200 high, y = 199 is still inside and y = 200 is below.
  const int rowsOff = at.y() < 0 ? -1 : at.y() >= viewHeight ? 1 : 0;
  offView_ = rowsOff != 0;
  // Scrolls before the point is looked up, so that the selection is extended by the new top row.
  if (offView_) geometry_.SetTop(geometry_.Rows().Advance(geometry_.Top(), rowsOff));
  return cursor_.DragTo(geometry_.PointAt(at), at.x());
}

}  // namespace zwirnel
