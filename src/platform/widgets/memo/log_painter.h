#pragma once

#include <QPainter>
#include <QPalette>
#include <QRect>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "log_geometry.h"
#include "text_positions.h"

namespace zwirnel {

// What to paint of a log besides its text.
struct LogMarks {
  std::pair<TextPoint, TextPoint> selection;
  std::optional<TextPoint> caret;  // none while it blinks off or the log lacks the focus
  // The pieces of a line to mark as found text, as [begin, end) columns.
  std::function<void(int line, std::vector<std::pair<int, int>>& pieces)> foundText;
  // Whether a line is struck through.
  std::function<bool(int line)> struckThrough;
};

// Paints the rows of a log in a view's rectangle that lie within area, with
// the selection, found text, lines struck through and the caret. Only the rows within the area are
// drawn, so that a line of a hundred thousand characters costs no more than
// the rows of it in view.
void PaintLog(QPainter& painter, const LogGeometry& geometry, const QPalette& palette, QRect area, QRect view,
              const LogMarks& marks);

}  // namespace zwirnel
