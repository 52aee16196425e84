#pragma once

#include <QFont>
#include <QTextLayout>
#include <compare>
#include <memory>
#include <unordered_map>
#include <utility>

#include "log_lines/log_lines.h"

namespace zwirnel {

// A display row: row `row` (from 0) of the rows that line `line` wraps into.
struct RowPoint {
  int line = 0;
  int row = 0;
  auto operator<=>(const RowPoint&) const = default;
};

// The word of a laid out line at column, as [begin, end), as Qt's text
// controls select it on a double click: a run of characters without spaces
// and separators ("/", ".", "-", ...), or a run of separators.
std::pair<int, int> WordAround(const QTextLayout& layout, int column);

// Word-wraps the lines of a log at a width, one line at a time when it is
// asked for, so that only what is shown or asked about is ever laid out. The
// line after the last one (index Count) is the empty line behind the last
// line break.
class WrappedLines {
 public:
  explicit WrappedLines(const LogLines& lines) : lines_(lines) {}

  void SetFont(const QFont& font);
  void SetWidth(int width);
  // Forgets the layouts made so far, after a line has changed.
  void Forget() const { layouts_.clear(); }
  int RowHeight() const { return rowHeight_; }

  // The last line: the empty one behind the last line break.
  int LastLine() const { return lines_.Count(); }
  QString Text(int line) const;
  // The line's text in rows at the width, each row RowHeight below the last,
  // the first at y = 0. The layouts of the lines asked for last are kept, so
  // that painting the same rows again lays out nothing; not the last line's,
  // which a line added becomes.
  std::shared_ptr<const QTextLayout> LayOut(int line) const;
  int RowsOf(int line) const { return LayOut(line)->lineCount(); }
  // The row that holds a character position of a line.
  int RowOf(int line, int column) const;
  // The row a number of rows below (or above, when negative) a row, held at
  // the first and the last row there is.
  RowPoint Advance(RowPoint from, int rows) const;
  // How many rows to go down from from to reach to, a row at or below it.
  int Distance(RowPoint from, RowPoint to) const;

 private:
  static constexpr size_t kKeptLayouts = 256;

  const LogLines& lines_;
  QFont font_;
  int width_ = 1;
  int rowHeight_ = 1;
  mutable std::unordered_map<int, std::shared_ptr<const QTextLayout>> layouts_;
};

}  // namespace zwirnel
