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

// s with A to Z and the German capitals lowered: A-Z, Ä, Ö, Ü, Ž, ™, š, á
// become a-z, ä, ö, ü, ä, ö, ü, ß. Valid UTF-8 stays UTF-8; a byte outside a
// valid sequence is mapped by its code page 1252 value. Everything else stays.
std::string LowerGerman(std::string_view s);

// Appends LowerGerman(s) to out.
void AppendLowerGerman(std::string_view s, std::string& out);

}  // namespace zwirnel
