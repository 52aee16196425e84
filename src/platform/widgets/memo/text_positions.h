#pragma once

#include <QByteArray>
#include <algorithm>
#include <compare>
#include <cstdint>
#include <limits>
#include <string>

#include "log_lines/log_lines.h"

namespace zwirnel {

// A character position in the text of a log, in UTF-16 units. A log that
// nothing clears can grow past what an int holds.
using TextPosition = int64_t;

// A position as an int, for the interfaces that count in ints: positions
// beyond their reach stand at the last one they can name, as in the edit
// control.
inline int ClampedToInt(TextPosition position) {
  return static_cast<int>(std::clamp<TextPosition>(position, -1, std::numeric_limits<int>::max()));
}

// A character position in a log: column (in UTF-16 units) of a line. The
// line after the last one (index Count) is the empty line behind the last
// line break.
struct TextPoint {
  int line = 0;
  int column = 0;
  auto operator<=>(const TextPoint&) const = default;
};

// The point behind the last character of a line.
TextPoint EndOf(const LogLines& lines, int line);
// A point's place in the text counted in UTF-16 units from its start, a line
// break as one, and back; a position beyond the end gives the end.
TextPosition PositionOf(const LogLines& lines, TextPoint point);
TextPoint PointOf(const LogLines& lines, TextPosition position);
// The text from one point to a later one, a line break between lines.
std::string TextBetween(const LogLines& lines, TextPoint from, TextPoint to);
// The same text made in a QByteArray, which the clipboard hands out shared.
QByteArray BytesBetween(const LogLines& lines, TextPoint from, TextPoint to);

}  // namespace zwirnel
