#include "log_lines.h"

#include "display_text.h"

namespace zwirnel {

namespace {

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The UTF-16 units of the character that starts with lead: a character
// outside the basic plane, four bytes in UTF-8, takes two.
size_t Utf16UnitsOf(char lead) { return static_cast<unsigned char>(lead) >= 0xF0 ? 2 : 1; }

}  // namespace

// The view points into text_, so it must not be kept across a change to the log.
std::string_view LogLines::operator[](int index) const {
  if (index < 0 || index >= Count()) return {};
  const size_t begin = index == 0 ? 0 : ends_[static_cast<size_t>(index) - 1];
  return std::string_view(text_).substr(begin, ends_[static_cast<size_t>(index)] - begin);
}

void LogLines::Append(std::string_view bytes) {
  AppendDisplayText(bytes, text_);
  ends_.push_back(text_.size());
}

void LogLines::Replace(int index, std::string_view bytes) {
  if (index < 0 || index >= Count()) return;
  const std::string_view old = (*this)[index];
  const size_t begin = static_cast<size_t>(old.data() - text_.data());
  const std::string shown = DisplayText(bytes);
  text_.replace(begin, old.size(), shown);
  // The size difference is unsigned and wraps when the text shrinks, yet the sum comes out right:
  // "ab" replaced by "x" turns the ends 2 and 5 into 1 and 4.
  for (size_t line = static_cast<size_t>(index); line < ends_.size(); ++line) ends_[line] += shown.size() - old.size();
}

void LogLines::Clear() {
  text_.clear();
  ends_.clear();
}

size_t Utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (const char byte : utf8) {
    if (!IsContinuationByte(byte)) units += Utf16UnitsOf(byte);
  }
  return units;
}

size_t Utf8OffsetOf(std::string_view utf8, size_t utf16Position) {
  size_t units = 0;
  for (size_t offset = 0; offset < utf8.size(); ++offset) {
    if (IsContinuationByte(utf8[offset])) continue;
    // A position in the middle of a two-unit character yields the offset of the next character.
    if (units >= utf16Position) return offset;
    units += Utf16UnitsOf(utf8[offset]);
  }
  return utf8.size();
}

}  // namespace zwirnel
