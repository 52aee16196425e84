#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

#include "log_lines/log_lines.h"
#include "text_positions.h"
#include "wrapped_lines.h"

namespace zwirnel {

// Where the rows of a log stand in a view of a given size: which row is at
// the top, which rows are in view, the point at a place in the view and the
// place of a point, and how far a page or a scroll goes. It knows no widget:
// it asks for the size of the view whenever it needs it, so that a view not
// yet shown is measured by the size it will have.
class LogGeometry {
 public:
  static constexpr int kMargin = 4;  // between the view's edge and the text

  LogGeometry(const LogLines& lines, std::function<QSize()> viewSize)
      : wrapped_(lines), viewSize_(std::move(viewSize)) {}

  // The word-wrapped rows of the lines at the view's width now.
  const WrappedLines& Rows() const;
  // Lays the rows out anew in a font, and for the view's size now; the
  // range follows with UpdateRange.
  void Relayout(const QFont& font);
  // Forgets what was laid out of the lines, after one of them changed.
  void Forget() { wrapped_.Forget(); }
  // Works out anew how far the view can scroll, after lines came or went,
  // and keeps the top within it.
  void UpdateRange();

  RowPoint Top() const { return top_; }
  // The top at which the last row is at the bottom.
  RowPoint LastTop() const { return lastTop_; }
  // Scrolls to a top, held within the rows there are.
  void SetTop(RowPoint top);
  // The top that brings a point into view with the least scrolling.
  RowPoint TopShowing(TextPoint point) const;
  // The top that shows the text from one point to a later one in the
  // middle of the view when it is out of view; the top now otherwise.
  RowPoint TopCentring(TextPoint from, TextPoint to) const;
  // Scrolls the view the least that brings a point into view.
  void EnsureVisible(TextPoint point) { SetTop(TopShowing(point)); }

  // The margin above the first row in view: there only while the view
  // starts at the text's first row.
  int TopInset() const { return TopInset(top_); }
  // The rows wholly in view from the top now.
  int VisibleRows() const { return RowsInView(top_); }
  // The lines the rows in view belong to.
  int LinesInView() const;
  // What a page scrolls by, down or up, in rows.
  int PageRows(bool down) const;
  // The y in the view of a row at or below the top row.
  int ScreenY(RowPoint row) const;
  RowPoint RowOf(TextPoint point) const;
  // The position at which a row begins, counted from 0 over all rows of
  // the text, the empty line at the end included; -1 for no such row.
  TextPosition RowStart(int row) const;
  RowPoint LastRow() const;

  // The point shown at a place in the view; above or below it, the point in
  // the rows there.
  TextPoint PointAt(QPoint position) const;
  // Where the character at a point is shown in the view: a null rectangle
  // when it is out of view.
  QRect CharacterRect(TextPoint point) const;

 private:
  QSize ViewSize() const { return viewSize_(); }
  int TopInset(RowPoint top) const;
  int RowsInView(RowPoint top) const;
  RowPoint TopShowingLast(RowPoint row) const;

  mutable WrappedLines wrapped_;
  std::function<QSize()> viewSize_;
  RowPoint top_;
  RowPoint lastTop_;
};

}  // namespace zwirnel
