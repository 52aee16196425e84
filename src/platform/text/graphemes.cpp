/*
 * Walks the text one code point at a time and asks utf8proc whether a cluster breaks before it,
 * starting a new length or extending the last; "e" with U+0301 gives one length, 1 + 2 = 3.
 */
#include "graphemes.h"

#include <utf8proc.h>

namespace zwirnel {

void AppendGraphemeLengths(std::string_view utf8, std::vector<uint32_t>& lengths) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
  const auto size = static_cast<utf8proc_ssize_t>(utf8.size());
  utf8proc_int32_t state = 0;
  utf8proc_int32_t previous = -1;
  for (utf8proc_ssize_t pos = 0; pos < size;) {
    utf8proc_int32_t codePoint = -1;
    utf8proc_ssize_t length = utf8proc_iterate(bytes + pos, size - pos, &codePoint);
    if (length <= 0) length = 1;
    // A negative previous marks the start or an invalid byte, so nothing is joined to it or to
    // entries the caller already had.
    if (previous < 0 || codePoint < 0 || utf8proc_grapheme_break_stateful(previous, codePoint, &state)) {
      lengths.push_back(static_cast<uint32_t>(length));
    } else {
      lengths.back() += static_cast<uint32_t>(length);
    }
    previous = codePoint;
    pos += length;
  }
}

}  // namespace zwirnel
