#include "display_text.h"

#include "text_decoding.h"

namespace zwirnel {

namespace {

bool BreaksOrControlsText(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string DisplayText(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (size_t pos = 0; pos < bytes.size();) {
    const DecodedChar c = DecodeCharAt(bytes, pos);
    if (BreaksOrControlsText(c.codePoint)) {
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
