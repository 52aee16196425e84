#include "display_text.h"

#include <cstdint>
#include <cstring>

#include "text_decoding.h"

namespace zwirnel {

namespace {

bool BreaksOrControlsText(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

// The marks, embeddings, overrides and isolates that turn the direction of
// the text around them: "\u202Egpj.exe" would show as "exe.jpg".
bool TurnsTextDirection(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

// True when all eight bytes of word are printable ASCII, 0x20 to 0x7E: no
// byte is below 0x20, and adding 1 to each carries none into its top bit.
bool AllPrintableAscii(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kTops = 0x8080808080808080;
  const uint64_t below20 = (word - 0x20 * kOnes) & ~word & kTops;
  const uint64_t above7E = ((word + kOnes) | word) & kTops;
  return (below20 | above7E) == 0;
}

// The number of bytes from pos on that are printable ASCII; eight at a time
// while they all are.
size_t PrintableAsciiRun(std::string_view bytes, size_t pos) {
  size_t end = pos;
  for (uint64_t word; end + 8 <= bytes.size(); end += 8) {
    std::memcpy(&word, bytes.data() + end, 8);
    if (!AllPrintableAscii(word)) break;
  }
  while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) - 0x20u < 0x5Fu) ++end;
  return end - pos;
}

}  // namespace

// Runs of printable ASCII, by far the most of every path, are copied whole;
// only what lies outside them is read character by character. Valid UTF-8
// that is shown is copied as it is; a stray byte becomes a character of two
// bytes or more, and a character not shown becomes "?".
bool AppendDisplayText(std::string_view bytes, std::string& out) {
  bool asItIs = true;
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t run = PrintableAsciiRun(bytes, pos);
    out.append(bytes.substr(pos, run));
    pos += run;
    if (pos == bytes.size()) break;
    const DecodedChar c = DecodeCharAt(bytes, pos);
    if (BreaksOrControlsText(c.codePoint) || TurnsTextDirection(c.codePoint)) {
      out += '?';
      asItIs = false;
    } else {
      AppendCharAsUtf8(bytes, pos, c, out);
      asItIs = asItIs && c.isUtf8;
    }
    pos += c.length;
  }
  return asItIs;
}

std::string DisplayText(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  AppendDisplayText(bytes, shown);
  return shown;
}

bool IsShownAsItIs(std::string_view bytes) {
  return PrintableAsciiRun(bytes, 0) == bytes.size() || DisplayText(bytes) == bytes;
}

}  // namespace zwirnel
