/*
 * Converts between points and positions counted through the whole text, and copies out the text
 * between two points, turning UTF-16 columns into byte offsets to cut the lines.
 */
#include "text_positions.h"

#include <string_view>

namespace zwirnel {

TextPoint EndOf(const LogLines& lines, int line) { return {line, static_cast<int>(Utf16Length(lines[line]))}; }

TextPosition PositionOf(const LogLines& lines, TextPoint point) {
  return static_cast<TextPosition>(lines.Utf16Before(point.line)) + point.column;
}

TextPoint PointOf(const LogLines& lines, TextPosition position) {
  // A negative position becomes 0 first; cast to size_t as it is, it would be a huge number and
  // give the end.
  const auto [line, column] = lines.LineAtUtf16(static_cast<size_t>(std::max<TextPosition>(position, 0)));
  return {line, static_cast<int>(column)};
}

namespace {

// The text in a string type of the caller's: std::string, or QByteArray.
template <class Bytes>
Bytes JoinedBetween(const LogLines& lines, TextPoint from, TextPoint to) {
  using Size = decltype(Bytes().size());
  Bytes text;
  // Held at Count, since to may stand on the empty line of that index.
  text.reserve(
      static_cast<Size>(lines.BytesBefore(std::min(to.line + 1, lines.Count())) - lines.BytesBefore(from.line)));
  for (int line = from.line; line <= to.line; ++line) {
    const std::string_view bytes = lines[line];
    const size_t begin = line == from.line ? Utf8OffsetOf(bytes, static_cast<size_t>(from.column)) : 0;
    const size_t end = line == to.line ? Utf8OffsetOf(bytes, static_cast<size_t>(to.column)) : bytes.size();
    text.append(bytes.data() + begin, static_cast<Size>(end - begin));
    if (line != to.line) text += '\n';
  }
  return text;
}

}  // namespace

std::string TextBetween(const LogLines& lines, TextPoint from, TextPoint to) {
  return JoinedBetween<std::string>(lines, from, to);
}

QByteArray BytesBetween(const LogLines& lines, TextPoint from, TextPoint to) {
  return JoinedBetween<QByteArray>(lines, from, to);
}

}  // namespace zwirnel
