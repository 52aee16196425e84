// libFuzzer target for the display rule every shown path passes through:
// for any bytes, the shown text is valid UTF-8 without control characters,
// line or paragraph separators or characters that turn the direction of
// text; showing it again changes nothing; and IsShownAsItIs says exactly
// whether the bytes are shown unchanged.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/text/display_text.h"

namespace {

using zwirnel::fuzz::Check;

bool MayBeShown(char32_t c) {
  const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
  const bool direction =
      (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
  const bool separator = c == 0x2028 || c == 0x2029;
  return !control && !direction && !separator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string shown = zwirnel::DisplayText(bytes);
  const auto characters = zwirnel::fuzz::StrictUtf8(shown);
  Check(characters.has_value());
  for (const char32_t c : *characters) Check(MayBeShown(c));
  Check(zwirnel::DisplayText(shown) == shown);
  Check(zwirnel::IsShownAsItIs(bytes) == (shown == bytes));
  std::string appended = "x";
  Check(zwirnel::AppendDisplayText(bytes, appended) == (shown == bytes));
  Check(appended == "x" + shown);
  return 0;
}
