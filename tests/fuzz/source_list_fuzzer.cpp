// libFuzzer target for splitting the source list's text into entries: for
// any text, no entry holds a CR, an LF or a NUL; a NUL ends the text; and
// the entries written back as the program saves them (each followed by CR
// LF) split into the same entries.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/files/string_list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using zwirnel::fuzz::Check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> entries = zwirnel::SplitStringListText(text);
  std::string saved;
  for (const std::string& entry : entries) {
    Check(entry.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    saved += entry;
    saved += "\r\n";
  }
  Check(zwirnel::SplitStringListText(saved) == entries);
  Check(zwirnel::SplitStringListText(text.substr(0, text.find('\0'))) == entries);
  return 0;
}
