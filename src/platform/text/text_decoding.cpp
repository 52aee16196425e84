/*
 * Reads characters one at a time from bytes of uncertain encoding and writes them back as UTF-8.
 * DecodeCharAt tries a whole UTF-8 sequence first and falls back to a single byte, so a caller
 * that advances by the returned length always moves on. AppendCharAsUtf8 needs that result with
 * the same text and position, since it copies valid sequences straight from the text.
 */
#include "text_decoding.h"

namespace zwirnel {

namespace {

// Length and payload bits of a UTF-8 lead byte; length 0 for a byte that
// cannot begin a sequence.
struct LeadByte {
  size_t length;
  char32_t bits;
  char32_t minimum;  // smallest code point allowed for this length
};

LeadByte ReadLeadByte(unsigned char byte) {
  if (byte < 0x80) return {1, byte, 0};
  if ((byte & 0xE0) == 0xC0) return {2, byte & 0x1Fu, 0x80};
  if ((byte & 0xF0) == 0xE0) return {3, byte & 0x0Fu, 0x800};
  if ((byte & 0xF8) == 0xF0) return {4, byte & 0x07u, 0x10000};
  return {0, 0, 0};
}

constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char byte) {
  // The table covers only 0x80 to 0x9F; elsewhere the byte value is already the code point.
  if (byte >= 0x80 && byte < 0xA0) return kCp1252High[byte - 0x80];
  return byte;
}

DecodedChar DecodeCharAt(std::string_view text, size_t pos) {
  const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const LeadByte lead = ReadLeadByte(byteAt(pos));
  const DecodedChar lone{Cp1252ToCodePoint(byteAt(pos)), 1, false};
  // The length test also keeps the loop below from reading past the end of a sequence that is cut
  // off.
  if (lead.length == 0 || pos + lead.length > text.size()) return lone;
  char32_t codePoint = lead.bits;
  for (size_t i = 1; i < lead.length; ++i) {
    if (!IsUtf8Continuation(byteAt(pos + i))) return lone;
    // Each continuation byte adds six bits: 0xC3 0xA4 starts with 3 and gives (3 << 6) | 0x24 =
    // 0xE4.
    codePoint = (codePoint << 6) | (byteAt(pos + i) & 0x3Fu);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // Overlong forms fail on the minimum: 0xC0 0x80 would give 0, below 0x80.
  if (codePoint < lead.minimum || codePoint > 0x10FFFF || surrogate) return lone;
  return {codePoint, lead.length, true};
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

void AppendCharAsUtf8(std::string_view text, size_t pos, const DecodedChar& c, std::string& out) {
  if (c.isUtf8) {
    out.append(text.substr(pos, c.length));
  } else {
    AppendUtf8(out, c.codePoint);
  }
}

}  // namespace zwirnel
