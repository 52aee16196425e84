/*
 * Turns raw bytes and moments into JSON string text, appended to a string the caller owns, so that
 * a record can be built up in place. The string writer and the UTF-8 check step through their
 * input with the same decoder, so they agree on which bytes are valid.
 */
#include "json_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/text/text_decoding.h"

namespace zwirnel {

namespace {

void AppendEscape(unsigned code, std::string& out) {
  // Six characters and the NUL fit as long as code stays within 0xFFFF; the callers' highest is
  // 0xDCFF.
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", code);
  out += escape;
}

}  // namespace

void AppendJsonString(std::string_view bytes, std::string& out) {
  out += '"';
  for (size_t pos = 0; pos < bytes.size();) {
    const DecodedChar c = DecodeCharAt(bytes, pos);
    const unsigned char byte = static_cast<unsigned char>(bytes[pos]);
    if (!c.isUtf8) {
      AppendEscape(0xDC00 + byte, out);
    } else if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20) {
      AppendEscape(byte, out);
    } else {
      out.append(bytes.substr(pos, c.length));
    }
    pos += c.length;
  }
  out += '"';
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t pos = 0; pos < bytes.size();) {
    const DecodedChar c = DecodeCharAt(bytes, pos);
    if (!c.isUtf8) return false;
    pos += c.length;
  }
  return true;
}

void AppendJsonBase64(std::string_view bytes, std::string& out) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out += '"';
  for (size_t pos = 0; pos < bytes.size(); pos += 3) {
    const size_t taken = std::min<size_t>(3, bytes.size() - pos);
    uint32_t triple = 0;
    for (size_t i = 0; i < 3; ++i) {
      triple = (triple << 8) | (i < taken ? static_cast<unsigned char>(bytes[pos + i]) : 0U);
    }
    for (size_t i = 0; i < 4; ++i) {
      constexpr uint32_t kSixBits = 0x3F;
      // A group of n bytes yields n + 1 digits, then padding: the lone byte 0x4D makes the triple
      // 0x4D0000, digits 19 and 16, and so TQ==.
      out += i <= taken ? kDigits[(triple >> (18 - 6 * i)) & kSixBits] : '=';
    }
  }
  out += '"';
}

void AppendJsonTime(timespec moment, std::string& out) {
  constexpr int kFirstYear = 1;
  constexpr int kLastYear = 9999;
  tm utc{};
  const bool known = gmtime_r(&moment.tv_sec, &utc) != nullptr;
  const long long year = static_cast<long long>(utc.tm_year) + 1900;
  // After a failed gmtime_r the zeroed utc would pass as the year 1900, so known is tested too.
  if (!known || year < kFirstYear || year > kLastYear) {
    out.append("null");
    return;
  }
  char text[48];
  int length = std::snprintf(text, sizeof text, "\"%04lld-%02d-%02dT%02d:%02d:%02d", year, utc.tm_mon + 1, utc.tm_mday,
                             utc.tm_hour, utc.tm_min, utc.tm_sec);
  if (moment.tv_nsec != 0) length += std::snprintf(text + length, sizeof text - length, ".%09ld", moment.tv_nsec);
  out.append(text, static_cast<size_t>(length)).append("Z\"");
}

}  // namespace zwirnel
