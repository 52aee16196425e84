#include "json_text.h"

#include <cstdio>
#include <ctime>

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

void AppendJsonTime(timespec moment, std::string& out) {
  tm utc{};
  gmtime_r(&moment.tv_sec, &utc);
  char text[48];
  size_t length = std::strftime(text, sizeof text, "\"%Y-%m-%dT%H:%M:%S", &utc);
  if (moment.tv_nsec != 0) length += std::snprintf(text + length, sizeof text - length, ".%09ld", moment.tv_nsec);
  out.append(text, length).append("Z\"");
}

}  // namespace zwirnel
