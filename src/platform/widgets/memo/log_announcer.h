#pragma once

#include <QObject>

#include "log_cursor.h"
#include "log_lines/log_lines.h"
#include "offset_window.h"
#include "text_positions.h"

namespace zwirnel {

// What assistive technology is told of a log, and the window through which
// it counts the log's positions in ints, moved to hold the caret first.
class LogAnnouncer {
 public:
  LogAnnouncer(QObject* control, const LogLines& lines, const LogCursor& cursor)
      : control_(control), lines_(lines), cursor_(cursor) {}

  const OffsetWindow& Offsets() const;
  int Offset(TextPoint point) const { return Offsets().Offset(PositionOf(lines_, point)); }
  TextPoint PointAt(int offset) const { return PointOf(lines_, Offsets().PositionAt(offset)); }

  // Takes the lines there are as told of, when they come all at once.
  void LinesKnown() { announcedLines_ = lines_.Count(); }
  // Tells of the lines added since it was told last.
  void TellLinesAdded();
  // Tells where the caret and the selection are now; a selection that a
  // move took away is told of too, as an empty one.
  void TellCaretMoved();

 private:
  QObject* control_;
  const LogLines& lines_;
  const LogCursor& cursor_;
  int announcedLines_ = 0;      // the lines assistive technology was told of
  bool toldSelection_ = false;  // whether it was last told of a selection
  mutable OffsetWindow offsets_;
};

}  // namespace zwirnel
