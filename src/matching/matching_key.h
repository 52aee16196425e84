#pragma once

#include <string>
#include <string_view>

namespace zwirnel {

// s with A to Z and the German capitals lowered: A-Z, Ä, Ö, Ü, Ž, ™, š, á
// become a-z, ä, ö, ü, ä, ö, ü, ß. Valid UTF-8 stays UTF-8; a byte outside a
// valid sequence is mapped by its code page 1252 value. Everything else stays.
std::string LowerGerman(std::string_view s);

// Appends LowerGerman(s) to out.
void AppendLowerGerman(std::string_view s, std::string& out);

// Appends the key under which a file name is matched to out: two names are
// the same name exactly when their keys are equal. The key is built from the
// name's characters, not its bytes: each read as UTF-8 where the bytes are
// valid UTF-8 and as its code page 1252 character where not, brought to
// canonical composition (NFC), lowered by LowerGerman's table and composed
// again, written as UTF-8. So every spelling of one character (a legacy
// byte, composed or decomposed) gives one key, and a stray byte never joins
// its neighbours into another character.
void AppendMatchingKey(std::string_view name, std::string& out);

}  // namespace zwirnel
