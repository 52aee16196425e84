#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace zwirnel::fuzz {

// Ends the run as a finding when a property does not hold.
inline void Check(bool holds) {
  if (!holds) std::abort();
}

// The characters of text when it is valid UTF-8, read strictly and apart
// from the code under test: no overlong forms, no surrogates, nothing above
// U+10FFFF. Nothing when text is not valid UTF-8.
inline std::optional<std::u32string> StrictUtf8(std::string_view text) {
  std::u32string characters;
  for (size_t pos = 0; pos < text.size();) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const size_t length = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    if (length == 0 || pos + length > text.size()) return std::nullopt;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[pos + i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return std::nullopt;
    characters += c;
    pos += length;
  }
  return characters;
}

}  // namespace zwirnel::fuzz
