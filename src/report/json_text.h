#pragma once

#include <time.h>

#include <string>
#include <string_view>

namespace zwirnel {

// Appends bytes as a JSON string. Valid UTF-8 stands as it is (quotes,
// backslashes and control characters escaped); each byte that is not part
// of valid UTF-8 becomes the escape \udcXX of the lone surrogate U+DC00 +
// the byte, the way Python's surrogateescape keeps such bytes, so that
// json.loads and os.fsencode give the exact bytes back.
void AppendJsonString(std::string_view bytes, std::string& out);

// True when every byte of bytes belongs to valid UTF-8.
bool IsValidUtf8(std::string_view bytes);

// Appends bytes in base64 (RFC 4648, with padding) as a JSON string: the
// exact bytes for readers that turn a lone surrogate into U+FFFD, as jq
// does.
void AppendJsonBase64(std::string_view bytes, std::string& out);

// Appends a moment as an RFC 3339 JSON string in UTC, with its nanoseconds
// when it has any: "2026-12-01T14:03:05Z", "2026-12-01T14:03:05.120000000Z",
// the year always four digits ("0999-..."). A moment outside the years 1 to
// 9999, which that form cannot hold (or most readers not read), is null.
void AppendJsonTime(timespec moment, std::string& out);

}  // namespace zwirnel
