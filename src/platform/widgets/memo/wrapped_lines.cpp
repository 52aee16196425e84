#include "wrapped_lines.h"

#include <QFontMetrics>
#include <QTextOption>
#include <algorithm>
#include <string_view>

namespace zwirnel {

namespace {

// The characters at which Qt's text controls end a word, besides spaces.
bool IsWordSeparator(QChar c) {
  return c.unicode() < 0x80 &&
         std::string_view(".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").find(char(c.unicode())) != std::string_view::npos;
}

}  // namespace

// The word starts where a move to the previous word from behind column
// would stop; it runs on over letters and marks (so over every part of a
// character) up to a space or a separator, or over a run of separators.
std::pair<int, int> WordAround(const QTextLayout& layout, int column) {
  const QString& text = layout.text();
  const int length = static_cast<int>(text.size());
  int begin = column;
  const bool behindLastWord =
      column == length && column > 0 && (text[column - 1].isSpace() || IsWordSeparator(text[column - 1]));
  if (column > 0 && !behindLastWord) {
    begin = layout.previousCursorPosition(column < length ? column + 1 : column, QTextLayout::SkipWords);
  }
  int end = begin;
  if (end < length && IsWordSeparator(text[end])) {
    while (end < length && IsWordSeparator(text[end])) ++end;
  } else {
    while (end < length && !text[end].isSpace() && !IsWordSeparator(text[end])) ++end;
  }
  return {begin, end};
}

void WrappedLines::SetFont(const QFont& font) {
  font_ = font;
  rowHeight_ = std::max(1, QFontMetrics(font).lineSpacing());
  Forget();
}

void WrappedLines::SetWidth(int width) {
  if (width == width_) return;
  width_ = width;
  Forget();
}

QString WrappedLines::Text(int line) const {
  const std::string_view bytes = lines_[line];
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Words wrap whole; a word longer than the row is broken where the row ends.
std::shared_ptr<const QTextLayout> WrappedLines::LayOut(int line) const {
  if (const auto kept = layouts_.find(line); kept != layouts_.end()) return kept->second;
  auto layout = std::make_shared<QTextLayout>(Text(line), font_);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->setTextOption(option);
  layout->beginLayout();
  for (int y = 0;; y += rowHeight_) {
    QTextLine row = layout->createLine();
    if (!row.isValid()) break;
    row.setLineWidth(std::max(1, width_));
    row.setPosition(QPointF(0, y));
  }
  layout->endLayout();
  if (line == LastLine()) return layout;
  if (layouts_.size() >= kKeptLayouts) Forget();
  layouts_.emplace(line, layout);
  return layout;
}

int WrappedLines::RowOf(int line, int column) const {
  const auto layout = LayOut(line);
  const QTextLine row = layout->lineForTextPosition(column);
  return row.isValid() ? row.lineNumber() : layout->lineCount() - 1;
}

RowPoint WrappedLines::Advance(RowPoint from, int rows) const {
  RowPoint at{from.line, from.row + rows};
  while (at.row < 0) {
    if (at.line == 0) return {0, 0};
    --at.line;
    at.row += RowsOf(at.line);
  }
  for (int count = RowsOf(at.line); at.row >= count; count = RowsOf(at.line)) {
    if (at.line == LastLine()) return {at.line, count - 1};
    at.row -= count;
    ++at.line;
  }
  return at;
}

int WrappedLines::Distance(RowPoint from, RowPoint to) const {
  int rows = to.row - from.row;
  for (int line = from.line; line < to.line; ++line) rows += RowsOf(line);
  return rows;
}

}  // namespace zwirnel
