#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zwirnel {

// The lines of a log as the user sees them (DisplayText), kept one after
// another in one buffer with the end of each beside it: a line costs its
// bytes and eight more, however many there are.
class LogLines {
 public:
  int Count() const { return static_cast<int>(ends_.size()); }
  // The shown text of line index, without a line break; empty for any index
  // that is not a line.
  std::string_view operator[](int index) const;

  // Appends DisplayText(bytes) as a line.
  void Append(std::string_view bytes);
  // Replaces the text of line index with DisplayText(bytes).
  void Replace(int index, std::string_view bytes);
  void Clear();

 private:
  std::string text_;
  std::vector<size_t> ends_;
};

// The length of UTF-8 text in UTF-16 code units, the unit of the log's
// character positions.
size_t Utf16Length(std::string_view utf8);

// The byte offset in UTF-8 text of the character at a UTF-16 position; the
// end of the text for a position at or beyond it.
size_t Utf8OffsetOf(std::string_view utf8, size_t utf16Position);

}  // namespace zwirnel
