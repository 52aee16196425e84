#pragma once

#include <string>

namespace zwirnel {

// The settings file holds named values in named sections:
//
//   [Window->Form1]
//   CoordX=192
//
// Lines are trimmed of blanks before they are looked at; a line whose first
// byte is "[" opens a section; a line whose first "=" stands after its first
// byte sets a key. Names compare exactly, letter case included.

// The value of key in section; the empty string when the file, the section
// or the key is missing. The first matching line wins. section and key are
// used as given, not trimmed. Raises EInOutError when the file exists but
// cannot be read.
std::string ReadSetting(const std::string& fileName, const std::string& section, const std::string& key);

// Sets key in section to value, or removes the key when value is empty or
// blank, and writes the whole file anew in its fixed shape (trimmed lines, no
// blank lines, one empty line before each header but the first, CR LF after
// every line). section, key and value are trimmed first. Returns false when
// the file cannot be opened or created, or the temporary file beside it
// (fileName + "-") cannot be created; raises EInOutError for any other
// failure, a read-only settings file included (code 5).
bool WriteSetting(const std::string& fileName, const std::string& section, const std::string& key,
                  const std::string& value);

}  // namespace zwirnel
