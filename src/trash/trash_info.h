#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace zwirnel {

// A path as a .trashinfo file holds it: every byte but the unreserved
// characters of RFC 2396 and "/" written as %XX, so any name, whatever its
// bytes, comes back whole.
std::string PercentEncoded(std::string_view path);

// The whole .trashinfo text for a file that was at path (absolute for the
// home trash, relative to the top directory for a top directory's trash),
// moved at deleted, given in local time as YYYY-MM-DDThh:mm:ss.
std::string TrashInfoText(std::string_view path, std::time_t deleted);

}  // namespace zwirnel
