#pragma once

#include <string>
#include <string_view>

namespace zwirnel {

// The UTF-8 text under which a byte string is shown to the user: valid UTF-8
// stays, every other byte is shown as its code page 1252 character, and every
// control or line-separating character, and every character that turns the
// direction of text, becomes "?", so that a file name can never look like two
// lines of a report or pose as another name.
std::string DisplayText(std::string_view bytes);

// Appends DisplayText(bytes) to out; true when that is bytes as they are.
bool AppendDisplayText(std::string_view bytes, std::string& out);

// True when bytes are shown as they are: DisplayText(bytes) == bytes.
bool IsShownAsItIs(std::string_view bytes);

}  // namespace zwirnel
