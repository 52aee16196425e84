#include "log_geometry.h"

#include <QTextLayout>
#include <algorithm>

namespace zwirnel {

// The rows at the view's width now: a hidden view learns of a new size only
// when it is shown, and its lines are laid out before that.
const WrappedLines& LogGeometry::Rows() const {
  wrapped_.SetWidth(ViewSize().width() - 2 * kMargin);
  return wrapped_;
}

void LogGeometry::Relayout(const QFont& font) {
  wrapped_.SetFont(font);
  top_.row = std::min(top_.row, Rows().RowsOf(top_.line) - 1);
}

void LogGeometry::UpdateRange() {
  lastTop_ = TopShowingLast(LastRow());
  SetTop(top_);
}

void LogGeometry::SetTop(RowPoint top) { top_ = std::clamp(top, RowPoint{}, lastTop_); }

RowPoint LogGeometry::TopShowing(TextPoint point) const {
  const RowPoint row = RowOf(point);
  if (row < top_) return row;
  if (Rows().Advance(top_, VisibleRows() - 1) < row) return TopShowingLast(row);
  return top_;
}

RowPoint LogGeometry::TopCentring(TextPoint from, TextPoint to) const {
  const RowPoint row = RowOf(from);
  if (row < top_ || Rows().Advance(top_, VisibleRows() - 1) < RowOf(to)) {
    return Rows().Advance(row, -(VisibleRows() - 1) / 2);
  }
  return top_;
}

// The margin above the text's first row scrolls with the text, as in Qt's
// own text views: a view that starts at the first row shows it, any other
// view shows its first row at the top edge.
int LogGeometry::TopInset(RowPoint top) const { return top == RowPoint{} ? kMargin : 0; }

int LogGeometry::RowsInView(RowPoint top) const {
  return std::max(1, (ViewSize().height() - TopInset(top)) / Rows().RowHeight());
}

int LogGeometry::LinesInView() const { return Rows().Advance(top_, VisibleRows() - 1).line - top_.line + 1; }

// As Page Down and Page Up scroll: down, the rows in view (below the margin
// only while it shows); up, as many rows as the view's height holds.
int LogGeometry::PageRows(bool down) const {
  return down ? VisibleRows() : std::max(1, ViewSize().height() / Rows().RowHeight());
}

// The first top at which row is the last row wholly in view.
RowPoint LogGeometry::TopShowingLast(RowPoint row) const {
  if (row <= Rows().Advance({}, RowsInView({}) - 1)) return {};
  const RowPoint second = Rows().Advance({}, 1);
  return std::max(Rows().Advance(row, 1 - RowsInView(second)), second);
}

int LogGeometry::ScreenY(RowPoint row) const {
  return TopInset(top_) + Rows().Distance(top_, row) * Rows().RowHeight();
}

RowPoint LogGeometry::RowOf(TextPoint point) const { return {point.line, Rows().RowOf(point.line, point.column)}; }

TextPosition LogGeometry::RowStart(int row) const {
  if (row < 0) return -1;
  TextPosition position = 0;
  for (int line = 0; line <= Rows().LastLine(); ++line) {
    const auto layout = Rows().LayOut(line);
    if (row < layout->lineCount()) return position + layout->lineAt(row).textStart();
    row -= layout->lineCount();
    position += layout->text().size() + 1;
  }
  return -1;
}

RowPoint LogGeometry::LastRow() const { return {Rows().LastLine(), Rows().RowsOf(Rows().LastLine()) - 1}; }

TextPoint LogGeometry::PointAt(QPoint position) const {
  // The top margin belongs to the first row in view; only above the view
  // (a drag) lie the rows before it.
  const int inset = TopInset(top_);
  const int y = position.y() < 0 ? position.y() - inset : std::max(position.y() - inset, 0);
  const int rowsDown = (y >= 0 ? y : y - Rows().RowHeight() + 1) / Rows().RowHeight();
  const RowPoint row = Rows().Advance(top_, rowsDown);
  const auto layout = Rows().LayOut(row.line);
  return {row.line, layout->lineAt(row.row).xToCursor(position.x() - kMargin)};
}

QRect LogGeometry::CharacterRect(TextPoint point) const {
  const RowPoint target = RowOf(point);
  for (int down = 0; down <= VisibleRows(); ++down) {
    if (Rows().Advance(top_, down) != target) continue;
    const auto layout = Rows().LayOut(point.line);  // the row lives as long as its layout
    const QTextLine row = layout->lineAt(target.row);
    const int x = static_cast<int>(row.cursorToX(point.column));
    const int width = std::max(1, static_cast<int>(row.cursorToX(point.column + 1)) - x);
    return {kMargin + x, TopInset(top_) + down * Rows().RowHeight(), width, Rows().RowHeight()};
  }
  return {};
}

}  // namespace zwirnel
