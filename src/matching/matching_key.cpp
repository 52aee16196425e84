#include "matching_key.h"

#include <cstdint>
#include <cstring>

#include "platform/text/text_decoding.h"
#include "platform/text/unicode_normalization.h"

namespace zwirnel {

namespace {

// The lowered character of a UTF-8 character, or 0 when it stays.
char32_t LoweredCodePoint(char32_t c) {
  switch (c) {
    case U'Ä':
    case U'Ž': return U'ä';
    case U'Ö':
    case U'™': return U'ö';
    case U'Ü':
    case U'š': return U'ü';
    case U'á': return U'ß';
    default: return 0;
  }
}

// The lowered form of a lone byte read in code page 1252.
char LoweredByte(unsigned char byte) {
  switch (byte) {
    case 0xC4:
    case 0x8E: return '\xE4';
    case 0xD6:
    case 0x99: return '\xF6';
    case 0xDC:
    case 0x9A: return '\xFC';
    case 0xE1: return '\xDF';
    default: return static_cast<char>(byte);
  }
}

}  // namespace

void AppendLowerGerman(std::string_view s, std::string& out) {
  for (size_t pos = 0; pos < s.size();) {
    const char byte = s[pos];
    if (static_cast<unsigned char>(byte) < 0x80) {
      out += LowerAscii(byte);
      ++pos;
      continue;
    }
    const DecodedChar c = DecodeCharAt(s, pos);
    if (!c.isUtf8) {
      out += LoweredByte(static_cast<unsigned char>(byte));
    } else if (const char32_t lowered = LoweredCodePoint(c.codePoint)) {
      AppendUtf8(out, lowered);
    } else {
      out.append(s.substr(pos, c.length));
    }
    pos += c.length;
  }
}

namespace {

// Appends the UTF-8 form of text read by the rule above: valid UTF-8 as it
// stands, every stray byte as its code page 1252 character.
void AppendAsUtf8(std::string_view text, std::string& out) {
  for (size_t pos = 0; pos < text.size();) {
    const DecodedChar c = DecodeCharAt(text, pos);
    AppendCharAsUtf8(text, pos, c, out);
    pos += c.length;
  }
}

// The key of a name that holds a byte above 0x7F.
void AppendNonAsciiKey(std::string_view name, std::string& out) {
  std::string utf8;
  AppendAsUtf8(name, utf8);
  std::string composed;
  AppendCanonicalComposition(utf8, composed);
  std::string lowered;
  AppendLowerGerman(composed, lowered);
  AppendCanonicalComposition(lowered, out);
}

// Below U+0300, where the combining marks begin, every character is in
// canonical composition and no two compose into one; lowering keeps them
// below it. So valid UTF-8 of such characters is normalised already.
bool IsComposedBelowCombiningMarks(std::string_view name) {
  for (size_t pos = 0; pos < name.size();) {
    const DecodedChar c = DecodeCharAt(name, pos);
    if (!c.isUtf8 || c.codePoint >= 0x300) return false;
    pos += c.length;
  }
  return true;
}

}  // namespace

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x80 * kEveryByte;

// Eight ASCII bytes with A to Z lowered: a byte from A on gets its high bit
// set by the first sum, one beyond Z by the second, and neither sum carries
// into the next byte; 0x80 >> 2 is the 0x20 between capital and small.
uint64_t LoweredAsciiWord(uint64_t word) {
  const uint64_t fromA = (word + (0x80 - 'A') * kEveryByte) & kHighBits;
  const uint64_t beyondZ = (word + (0x80 - 'Z' - 1) * kEveryByte) & kHighBits;
  return word | (fromA & ~beyondZ) >> 2;
}

// Lowers the ASCII name into key, eight bytes at a time; false, with key
// partly written, as soon as a byte is not ASCII.
bool LowerAsciiInto(std::string_view name, char* key) {
  size_t pos = 0;
  for (uint64_t word; pos + 8 <= name.size(); pos += 8) {
    std::memcpy(&word, name.data() + pos, 8);
    if ((word & kHighBits) != 0) return false;
    word = LoweredAsciiWord(word);
    std::memcpy(key + pos, &word, 8);
  }
  for (; pos < name.size(); ++pos) {
    if (static_cast<unsigned char>(name[pos]) >= 0x80) return false;
    key[pos] = LowerAscii(name[pos]);
  }
  return true;
}

}  // namespace

// Pure ASCII names, by far the most, are lowered in one pass and never
// normalised: ASCII is in canonical composition already. So are most of
// the others (German and other Latin letters).
void AppendMatchingKey(std::string_view name, std::string& out) {
  const size_t start = out.size();
  out.resize(start + name.size());
  if (LowerAsciiInto(name, out.data() + start)) return;
  out.resize(start);
  if (IsComposedBelowCombiningMarks(name)) {
    AppendLowerGerman(name, out);
  } else {
    AppendNonAsciiKey(name, out);
  }
}

std::string LowerGerman(std::string_view s) {
  std::string lowered;
  lowered.reserve(s.size());
  AppendLowerGerman(s, lowered);
  return lowered;
}

}  // namespace zwirnel
