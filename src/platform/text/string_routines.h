#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zwirnel {

// Position (from 1) of the last occurrence of sub in s; 0 when there is none.
// An empty sub gives Length(s) + 1.
int32_t LastPos(std::string_view sub, std::string_view s);

// s without its leading and trailing blanks (0x20 only).
std::string TrimSpaces(std::string_view s);

}  // namespace zwirnel
