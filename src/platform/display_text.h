#pragma once

#include <string>
#include <string_view>

namespace zwirnel {

// The UTF-8 text under which a byte string is shown to the user: valid UTF-8
// stays, every other byte is shown as its code page 1252 character, and every
// control or line-separating character becomes "?", so that a file name can
// never look like two lines of a report.
std::string DisplayText(std::string_view bytes);

}  // namespace zwirnel
