/*
 * Searches and trims byte strings; positions count bytes, not characters.
 */
#include "string_routines.h"

#include <cstdint>

namespace zwirnel {

int32_t LastPos(std::string_view sub, std::string_view s) {
  // Signed, so that a sub longer than s starts p below 1 and the loop is skipped.
  for (int64_t p = static_cast<int64_t>(s.size()) - static_cast<int64_t>(sub.size()) + 1; p >= 1; --p) {
    if (s.substr(static_cast<size_t>(p - 1), sub.size()) == sub) return static_cast<int32_t>(p);
  }
  return 0;
}

std::string TrimSpaces(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

}  // namespace zwirnel
