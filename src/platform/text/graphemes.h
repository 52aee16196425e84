#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zwirnel {

// Appends the length in bytes of each grapheme cluster (each character as a
// reader sees it: a letter with its combining marks, an emoji sequence) of
// valid UTF-8 text to lengths, in order. Bytes that are not valid UTF-8
// count as a character each.
void AppendGraphemeLengths(std::string_view utf8, std::vector<uint32_t>& lengths);

}  // namespace zwirnel
