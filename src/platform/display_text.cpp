#include "display_text.h"

#include "text_decoding.h"

namespace zwirnel {

namespace {

bool BreaksOrControlsText(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

// The marks, embeddings, overrides and isolates that turn the direction of
// the text around them: "\u202Egpj.exe" would show as "exe.jpg".
bool TurnsTextDirection(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
         c == 0x061C;
}

}  // namespace

std::string DisplayText(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (size_t pos = 0; pos < bytes.size();) {
    const DecodedChar c = DecodeCharAt(bytes, pos);
    if (BreaksOrControlsText(c.codePoint) || TurnsTextDirection(c.codePoint)) {
      shown += '?';
    } else if (c.isUtf8) {
      shown.append(bytes.substr(pos, c.length));
    } else {
      AppendUtf8(shown, c.codePoint);
    }
    pos += c.length;
  }
  return shown;
}

}  // namespace zwirnel
