#pragma once

#include <cstdint>
#include <string_view>

namespace zwirnel {

// Converts text to a 32-bit integer: blanks at the start are passed over;
// then an optional "+" or "-" with decimal digits, or a hexadecimal number
// after "$", "x", "X", "0x" or "0X"; nothing may follow. A decimal number
// must lie in the 32-bit range; a hexadecimal one must fit in 32 bits and
// counts as negative when its highest bit is set. False when the text does
// not convert; value is then unchanged.
bool TryStrToInt(std::string_view text, int32_t& value);

}  // namespace zwirnel
