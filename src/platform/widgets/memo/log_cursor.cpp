#include "log_cursor.h"

#include <algorithm>
#include <tuple>

namespace zwirnel {

void LogCursor::MoveTo(TextPoint to, bool extend) {
  pageCaretY_ = -1;
  caret_ = to;
  if (!extend) anchor_ = to;
}

void LogCursor::Select(TextPoint anchor, TextPoint caret) {
  anchor_ = anchor;
  MoveTo(caret, true);
}

void LogCursor::SelectAll() {
  anchor_ = {};
  caret_ = {lines_.Count(), 0};
}

void LogCursor::KeepWithinLines() {
  caret_ = std::min(caret_, EndOf(lines_, caret_.line));
  anchor_ = std::min(anchor_, EndOf(lines_, anchor_.line));
}

void LogCursor::MoveBy(Move move, bool extend) {
  if (move != Move::kRowUp && move != Move::kRowDown) goalX_ = -1;
  MoveTo(Collapsed(move, extend).value_or(Moved(caret_, move)), extend);
}

std::optional<TextPoint> LogCursor::Collapsed(Move by, bool extend) const {
  if (extend || !HasSelection() || (by != Move::kCharLeft && by != Move::kCharRight)) return std::nullopt;
  return by == Move::kCharLeft ? Selection().first : Selection().second;
}

TextPoint LogCursor::Moved(TextPoint from, Move move) {
  const auto layout = Rows().LayOut(from.line);
  const int rowNumber = Rows().RowOf(from.line, from.column);
  const QTextLine row = layout->lineAt(rowNumber);
  const auto toRow = [&](int rows) { return AtGoalX(from, Rows().Advance({from.line, rowNumber}, rows)); };
  switch (move) {
    case Move::kCharLeft:
    case Move::kWordLeft:
      if (from.column == 0) return from.line == 0 ? from : EndOf(lines_, from.line - 1);
      return {from.line,
              layout->previousCursorPosition(
                  from.column, move == Move::kWordLeft ? QTextLayout::SkipWords : QTextLayout::SkipCharacters)};
    case Move::kCharRight:
    case Move::kWordRight:
      if (from == EndOf(lines_, from.line)) return from.line == lines_.Count() ? from : TextPoint{from.line + 1, 0};
      return {from.line,
              layout->nextCursorPosition(
                  from.column, move == Move::kWordRight ? QTextLayout::SkipWords : QTextLayout::SkipCharacters)};
    case Move::kRowUp: return toRow(-1);
    case Move::kRowDown: return toRow(1);
    case Move::kRowStart: return {from.line, row.textStart()};
    case Move::kRowEnd: return RowEnd(*layout, rowNumber, from.line);
    case Move::kTextStart: return {};
    case Move::kTextEnd: return {lines_.Count(), 0};
  }
  return from;
}

// The place in row nearest to the x that moves up and down keep to, which
// the first such move takes from from.
TextPoint LogCursor::AtGoalX(TextPoint from, RowPoint row) {
  if (goalX_ < 0) {
    const RowPoint fromRow = geometry_.RowOf(from);
    goalX_ = static_cast<int>(Rows().LayOut(from.line)->lineAt(fromRow.row).cursorToX(from.column));
  }
  return {row.line, Rows().LayOut(row.line)->lineAt(row.row).xToCursor(goalX_)};
}

// A row that wraps ends before the space it broke at, so that the caret
// stays on it; a row broken inside a word, or after "/", ends after its last
// character.
TextPoint LogCursor::RowEnd(const QTextLayout& layout, int rowNumber, int line) const {
  if (rowNumber + 1 == layout.lineCount()) return EndOf(lines_, line);
  const QTextLine row = layout.lineAt(rowNumber);
  const int end = row.textStart() + row.textLength();
  return {line, end > row.textStart() && layout.text()[end - 1].isSpace() ? end - 1 : end};
}

// As Qt's text views page: the caret goes to the height on screen where the
// first of a run of page moves found it.
void LogCursor::Page(bool down, bool extend) {
  geometry_.EnsureVisible(caret_);
  RowPoint row = geometry_.RowOf(caret_);
  if (pageCaretY_ < 0) pageCaretY_ = geometry_.ScreenY(row);
  const int caretY = pageCaretY_;
  const RowPoint top = geometry_.Top();
  const RowPoint pageUp = Rows().Advance(top, -geometry_.PageRows(false));
  if (down ? geometry_.LastTop() <= top : pageUp == RowPoint{}) {
    geometry_.SetTop(down ? top : RowPoint{});
    row = down ? geometry_.LastRow() : RowPoint{};
  } else {
    geometry_.SetTop(down ? Rows().Advance(top, geometry_.PageRows(true)) : pageUp);
    do {
      const RowPoint next = Rows().Advance(row, down ? 1 : -1);
      if (next == row) break;
      row = next;
    } while (down ? row < geometry_.Top() || geometry_.ScreenY(row) < caretY
                  : row >= geometry_.Top() && geometry_.ScreenY(row) > caretY);
  }
  MoveTo(AtGoalX(caret_, row), extend);
  pageCaretY_ = caretY;
}

void LogCursor::SelectUnitAt(DragUnit unit, TextPoint point) {
  dragUnit_ = unit;
  std::tie(unitStart_, unitEnd_) = UnitAround(point);
  Select(unitStart_, unitEnd_);
}

bool LogCursor::DragTo(TextPoint point, int x) {
  if (dragUnit_ != DragUnit::kCharacter) return DragByUnit(point, x);
  MoveTo(point, true);
  return true;
}

// After a double or triple click the selection keeps the word or line first
// selected and grows by whole lines, or to the nearer end of the word under
// the pointer (none while the pointer is beside it), as in Qt's text views.
bool LogCursor::DragByUnit(TextPoint point, int x) {
  const bool backwards = point < unitStart_;
  if (!backwards && point <= unitEnd_) {
    Select(unitStart_, unitEnd_);
    return true;
  }
  const auto [start, end] = UnitAround(point);
  if (dragUnit_ == DragUnit::kLine) {
    Select(backwards ? unitEnd_ : unitStart_, backwards ? start : end);
    return true;
  }
  const auto layout = Rows().LayOut(point.line);
  const QTextLine row = layout->lineForTextPosition(start.column);
  if (!row.isValid() || layout->lineForTextPosition(end.column).lineNumber() != row.lineNumber()) return false;
  const qreal startX = row.cursorToX(start.column) + LogGeometry::kMargin;
  const qreal endX = row.cursorToX(end.column) + LogGeometry::kMargin;
  if (x < startX || x > endX) return false;
  Select(backwards ? unitEnd_ : unitStart_, x - startX < endX - x ? start : end);
  return true;
}

// The word or line around point, by the drag's unit.
std::pair<TextPoint, TextPoint> LogCursor::UnitAround(TextPoint point) const {
  if (dragUnit_ == DragUnit::kLine) {
    return {{point.line, 0}, point.line == lines_.Count() ? EndOf(lines_, point.line) : TextPoint{point.line + 1, 0}};
  }
  const auto [begin, end] = WordAround(*Rows().LayOut(point.line), point.column);
  return {{point.line, begin}, {point.line, end}};
}

}  // namespace zwirnel
