#include "json_text.h"

#include <cstdio>

#include "platform/text/text_decoding.h"

namespace zwirnel {

namespace {

void AppendEscape(unsigned code, std::string& out) {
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

}  // namespace zwirnel
