#include "log_painter.h"

#include <QTextLayout>

namespace zwirnel {

namespace {

// Found text keeps the text's colour on a tint of the selection's, so that
// it reads in light and dark palettes alike and stays apart from the
// selection.
QList<QTextLayout::FormatRange> FoundTextIn(int line, const LogMarks& marks, const QPalette& palette) {
  QList<QTextLayout::FormatRange> ranges;
  if (!marks.foundText) return ranges;
  std::vector<std::pair<int, int>> pieces;
  marks.foundText(line, pieces);
  QColor tint = palette.highlight().color();
  tint.setAlphaF(0.35f);
  QTextCharFormat format;
  format.setBackground(tint);
  for (const auto& [begin, end] : pieces) ranges.append({begin, end - begin, format});
  return ranges;
}

// A line struck through is struck from its first character to its end,
// beneath the other marks, which keep it.
void StrikeThrough(int line, int length, const LogMarks& marks, QList<QTextLayout::FormatRange>& formats) {
  if (!marks.struckThrough || !marks.struckThrough(line)) return;
  QTextCharFormat format;
  format.setFontStrikeOut(true);
  formats.prepend({0, length, format});
}

}  // namespace

void PaintLog(QPainter& painter, const LogGeometry& geometry, const QPalette& palette, QRect area, QRect view,
              const LogMarks& marks) {
  const WrappedLines& rows = geometry.Rows();
  const RowPoint top = geometry.Top();
  const QRect clip = area & view.adjusted(0, geometry.TopInset(), 0, 0);
  painter.setClipRect(clip);
  const auto [from, to] = marks.selection;
  int y = geometry.TopInset() - top.row * rows.RowHeight();
  for (int line = top.line; line <= rows.LastLine() && y < view.height(); ++line) {
    const auto layout = rows.LayOut(line);
    QList<QTextLayout::FormatRange> formats = FoundTextIn(line, marks, palette);
    StrikeThrough(line, static_cast<int>(layout->text().size()), marks, formats);
    if (from.line <= line && line <= to.line) {
      const int begin = line == from.line ? from.column : 0;
      // A selected line break shows as a selected space behind the line.
      const int end = line == to.line ? to.column : static_cast<int>(layout->text().size()) + 1;
      QTextCharFormat format;
      format.setBackground(palette.highlight());
      format.setForeground(palette.highlightedText());
      formats.append({begin, end - begin, format});
    }
    painter.setPen(palette.text().color());
    const QPointF at(LogGeometry::kMargin, y);
    layout->draw(&painter, at, formats, clip);
    if (marks.caret && line == marks.caret->line) layout->drawCursor(&painter, at, marks.caret->column);
    y += layout->lineCount() * rows.RowHeight();
  }
}

}  // namespace zwirnel
