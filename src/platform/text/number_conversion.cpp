/*
 * Parses a whole string as a 32-bit integer, choosing hexadecimal by prefix and decimal otherwise.
 * Leading spaces are skipped, but trailing ones fail as non-digits. On failure the caller's value
 * is left untouched.
 */
#include "number_conversion.h"

namespace zwirnel {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHex(std::string_view digits, int32_t& value) {
  if (digits.empty()) return false;
  uint64_t number = 0;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return false;
    number = number * 16 + static_cast<uint64_t>(digit);
    // Checked after each digit, so the 64-bit number cannot overflow however long the text is.
    if (number > UINT32_MAX) return false;
  }
  // The full 32-bit pattern is accepted: "$FFFFFFFF" gives -1.
  value = static_cast<int32_t>(static_cast<uint32_t>(number));
  return true;
}

bool ParseDecimal(std::string_view text, int32_t& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  int64_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
    // Lets 2147483648 through because "-2147483648" is valid; without the minus sign the range
    // check below rejects it.
    if (number > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) number = -number;
  if (number > INT32_MAX || number < INT32_MIN) return false;
  value = static_cast<int32_t>(number);
  return true;
}

}  // namespace

bool TryStrToInt(std::string_view text, int32_t& value) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  // A sign before a prefix matches none of these, so "-$1" goes to ParseDecimal and fails at "$".
  for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (text.starts_with(prefix)) return ParseHex(text.substr(prefix.size()), value);
  }
  return ParseDecimal(text, value);
}

}  // namespace zwirnel
