#include "wrapped_lines.h"

#include <QFontMetrics>
#include <QTextOption>
#include <algorithm>

namespace zwirnel {

namespace {

bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == '_'; }

}  // namespace

std::pair<int, int> WordAround(const QString& line, int column) {
  if (column >= line.size() || !IsWordCharacter(line[column])) return {column, column + 1};
  int begin = column;
  int end = column;
  while (begin > 0 && IsWordCharacter(line[begin - 1])) --begin;
  while (end < line.size() && IsWordCharacter(line[end])) ++end;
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

}  // namespace zwirnel
