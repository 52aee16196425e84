/*
 * Turns changes in the log's lines, caret and selection into Qt accessibility events, whose int
 * offsets all come from a window that Offsets brings up to date on each use.
 */
#include "log_announcer.h"

#include <QAccessible>
#include <utility>

namespace zwirnel {

const OffsetWindow& LogAnnouncer::Offsets() const {
  const TextPoint end{lines_.Count(), 0};
  offsets_.Follow(PositionOf(lines_, cursor_.Caret()), PositionOf(lines_, end), [this](TextPosition position) {
    return PositionOf(lines_, {PointOf(lines_, position).line, 0});
  });
  return offsets_;
}

// A screen reader reads out what a flush shows anew, at most as often as
// flushes come.
void LogAnnouncer::TellLinesAdded() {
  // The count moves on even when no assistive technology is active, so lines added meanwhile are
  // not read out once one starts.
  const int firstNew = std::exchange(announcedLines_, lines_.Count());
  if (!QAccessible::isActive() || firstNew >= lines_.Count()) return;
  const TextPoint from{firstNew, 0};
  const std::string added = TextBetween(lines_, from, {lines_.Count(), 0});
  QAccessibleTextInsertEvent inserted(control_, Offset(from), QString::fromStdString(added));
  QAccessible::updateAccessibility(&inserted);
}

void LogAnnouncer::TellCaretMoved() {
  if (!QAccessible::isActive()) return;
  const int caret = Offset(cursor_.Caret());
  QAccessibleTextCursorEvent moved(control_, caret);
  QAccessible::updateAccessibility(&moved);
  // toldSelection_ lets one more event through after a selection goes, with both ends at the
  // caret; later moves without a selection send none.
  if (!cursor_.HasSelection() && !toldSelection_) return;
  toldSelection_ = cursor_.HasSelection();
  const auto [from, to] = cursor_.Selection();
  QAccessibleTextSelectionEvent selected(control_, Offset(from), Offset(to));
  selected.setCursorPosition(caret);
  QAccessible::updateAccessibility(&selected);
}

}  // namespace zwirnel
