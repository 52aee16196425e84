#pragma once

#include <string>
#include <string_view>

namespace zwirnel {

// Appends the Unicode canonical composition (NFC) of utf8, which must be
// valid UTF-8, to out.
void AppendCanonicalComposition(std::string_view utf8, std::string& out);

}  // namespace zwirnel
