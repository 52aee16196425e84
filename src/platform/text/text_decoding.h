#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zwirnel {

// File names on Linux are UTF-8, but any byte string is possible. Text is read
// as UTF-8 where the bytes form a valid sequence, and every other byte on its
// own as a character of code page 1252.

// True for the bytes that continue a UTF-8 sequence (10xxxxxx).
inline bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The byte with A to Z lowered; every other byte as it is.
inline char LowerAscii(char byte) {
  return (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte + ('a' - 'A')) : byte;
}

// One character read from a byte string.
struct DecodedChar {
  char32_t codePoint;
  size_t length;  // bytes taken from the text
  bool isUtf8;    // false: a lone byte read in code page 1252
};

// Reads the character that starts at text[pos]; pos must lie inside text.
DecodedChar DecodeCharAt(std::string_view text, size_t pos);

// The Unicode character of one byte read in code page 1252. The five bytes
// that code page leaves unassigned keep their own value (C1 controls).
char32_t Cp1252ToCodePoint(unsigned char byte);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// Appends the UTF-8 form of c, the character read at text[pos]: its own
// bytes when they are valid UTF-8, else its code page 1252 character's.
void AppendCharAsUtf8(std::string_view text, size_t pos, const DecodedChar& c, std::string& out);

}  // namespace zwirnel
