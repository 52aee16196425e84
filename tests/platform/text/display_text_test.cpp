/*
 * Checks how bytes of mixed encoding become one printable line of UTF-8. Valid sequences are kept,
 * a byte that belongs to none is read as cp1252, and controls, line breaks and marks that steer
 * text direction turn into question marks. One table fixes the result for whole strings; another
 * moves a single character through a long run and holds IsShownAsItIs and AppendDisplayText to the
 * same verdict. DecodeCharAt is then checked by itself.
 */
#include "platform/text/display_text.h"

#include <gtest/gtest.h>

#include "platform/text/text_decoding.h"

namespace zwirnel {
namespace {

// A broken sequence is read byte by byte: E2 84 without its third byte gives â for E2 and the low
// quote „ for 84. Some literals are split after a hex escape because a following letter such as b
// would be taken as one more hex digit.
TEST(DisplayText, ShowsEveryByteStringAsOneLineOfUtf8) {
  struct {
    const char* name;
    std::string bytes;
    std::string shown;
  } specs[] = {
      {"ascii", "/home/a/foto.jpg", "/home/a/foto.jpg"},
      {"valid utf-8 stays", "/m\xC3\xBCll/\xE2\x84\xA2", "/m\xC3\xBCll/\xE2\x84\xA2"},
      {"lone cp1252 byte", "\xC4rger", "\xC3\x84rger"},
      {"cp1252 euro sign", "\x80", "\xE2\x82\xAC"},
      {"line feed", "a\nb", "a?b"},
      {"carriage return and tab", "a\r\tb", "a??b"},
      {"delete", "a\x7F", "a?"},
      {"c1 control as utf-8", "a\xC2\x85z", "a?z"},
      {"unassigned cp1252 byte", "a\x81z", "a?z"},
      {"line separator", "a\xE2\x80\xA8z", "a?z"},
      {"paragraph separator", "a\xE2\x80\xA9z", "a?z"},
      {"truncated sequence", "a\xE2\x84", "a\xC3\xA2\xE2\x80\x9E"},
      {"overlong slash", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"right-to-left override", "\xE2\x80\xAEgpj.exe", "?gpj.exe"},
      {"left-to-right embedding",
       "a\xE2\x80\xAA"
       "b",
       "a?b"},
      {"pop directional formatting",
       "a\xE2\x80\xAC"
       "b",
       "a?b"},
      {"isolates",
       "\xE2\x81\xA6"
       "a\xE2\x81\xA9",
       "?a?"},
      {"left-to-right and right-to-left marks",
       "\xE2\x80\x8E"
       "a\xE2\x80\x8F",
       "?a?"},
      {"arabic letter mark",
       "a\xD8\x9C"
       "b",
       "a?b"},
      {"zero width joiner stays",
       "a\xE2\x80\x8D"
       "b",
       "a\xE2\x80\x8D"
       "b"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(DisplayText(spec.bytes), spec.shown);
  }
}

// Long printable runs are checked eight bytes at a time; a byte that is not
// printable ASCII is caught wherever it stands in the word, and the printable
// bytes at either end of the range are not taken for such a byte.
TEST(DisplayText, FindsEveryByteOutsideAPrintableRunWhereverItStands) {
  struct {
    const char* name;
    std::string byte;
    std::string shown;
  } specs[] = {
      {"blank", " ", " "},
      {"tilde", "~", "~"},
      {"unit separator", "\x1F", "?"},
      {"line feed", "\n", "?"},
      {"delete", "\x7F", "?"},
      {"lone cp1252 byte", "\xE4", "\xC3\xA4"},
      {"umlaut in UTF-8", "\xC3\xA4", "\xC3\xA4"},
      {"right-to-left override", "\xE2\x80\xAE", "?"},
      {"highest byte", "\xFF", "\xC3\xBF"},
  };
  for (const auto& spec : specs) {
    // Twenty places cover two full words of eight and the four bytes after them.
    for (size_t at = 0; at < 20; ++at) {
      SCOPED_TRACE(std::string(spec.name) + " at " + std::to_string(at));
      std::string bytes(20, 'x');
      std::string shown = bytes;
      bytes.replace(at, 1, spec.byte);
      shown.replace(at, 1, spec.shown);
      EXPECT_EQ(DisplayText(bytes), shown);
      // True only where nothing had to change, as for the tilde or the umlaut already in UTF-8.
      EXPECT_EQ(IsShownAsItIs(bytes), shown == bytes);
      std::string appended = "x";
      EXPECT_EQ(AppendDisplayText(bytes, appended), shown == bytes);
    }
  }
}

TEST(DecodeCharAt, TellsUtf8FromLoneBytes) {
  const DecodedChar umlaut = DecodeCharAt("\xC3\x84", 0);
  EXPECT_EQ(umlaut.codePoint, U'Ä');
  EXPECT_EQ(umlaut.length, 2u);
  EXPECT_TRUE(umlaut.isUtf8);
  // 8E can only continue a sequence, so at the start it stands alone and is Ž in cp1252.
  const DecodedChar lone = DecodeCharAt("\x8E", 0);
  EXPECT_EQ(lone.codePoint, U'Ž');
  EXPECT_EQ(lone.length, 1u);
  EXPECT_FALSE(lone.isUtf8);
}

}  // namespace
}  // namespace zwirnel
