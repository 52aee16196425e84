// libFuzzer target for the JSON string writer of zwirnel-report --json: for
// any bytes, the string is valid UTF-8 JSON without raw control characters,
// and reading it back the way json.loads and os.fsencode do (a lone
// surrogate \udcXX stands for the byte XX) gives the exact bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/text/text_decoding.h"
#include "report/json_text.h"

namespace {

using zwirnel::fuzz::Check;

std::optional<unsigned> HexAt(std::string_view text, size_t pos) {
  if (pos + 4 > text.size()) return std::nullopt;
  unsigned value = 0;
  for (size_t i = pos; i < pos + 4; ++i) {
    const char c = text[i];
    const unsigned digit = c >= '0' && c <= '9'   ? c - '0'
                           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : 16;
    if (digit == 16) return std::nullopt;
    value = value * 16 + digit;
  }
  return value;
}

// Reads one JSON string back to bytes; nothing when it is no JSON string.
std::optional<std::string> ReadBack(std::string_view json) {
  if (json.size() < 2 || json.front() != '"' || json.back() != '"') return std::nullopt;
  const std::string_view inner = json.substr(1, json.size() - 2);
  std::string bytes;
  for (size_t pos = 0; pos < inner.size();) {
    const char c = inner[pos];
    if (c == '"' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    if (c != '\\') {
      bytes += c;
      ++pos;
      continue;
    }
    if (pos + 1 >= inner.size()) return std::nullopt;
    const char escaped = inner[pos + 1];
    const std::string_view simple = "\"\\/bfnrt";
    const std::string_view meant = "\"\\/\b\f\n\r\t";
    if (const size_t which = simple.find(escaped); which != std::string_view::npos) {
      bytes += meant[which];
      pos += 2;
      continue;
    }
    if (escaped != 'u') return std::nullopt;
    const std::optional<unsigned> unit = HexAt(inner, pos + 2);
    if (!unit) return std::nullopt;
    pos += 6;
    if (*unit >= 0xDC80 && *unit <= 0xDCFF) {
      bytes += static_cast<char>(*unit - 0xDC00);
    } else if (*unit >= 0xD800 && *unit < 0xDC00) {
      const std::optional<unsigned> low = inner.substr(pos, 2) == "\\u" ? HexAt(inner, pos + 2) : std::nullopt;
      if (!low || *low < 0xDC00 || *low >= 0xE000) return std::nullopt;
      zwirnel::AppendUtf8(bytes, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
      pos += 6;
    } else if (*unit >= 0xDC00 && *unit < 0xE000) {
      return std::nullopt;  // a lone low surrogate that stands for no byte
    } else {
      zwirnel::AppendUtf8(bytes, *unit);
    }
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string json;
  zwirnel::AppendJsonString(bytes, json);
  Check(zwirnel::fuzz::StrictUtf8(json).has_value());
  Check(ReadBack(json) == std::string(bytes));
  return 0;
}
