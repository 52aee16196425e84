#include "matching/matching_key.h"

#include <gtest/gtest.h>

#include "platform/text/text_decoding.h"
#include "platform/text/unicode_normalization.h"

namespace zwirnel {
namespace {

TEST(LowerGerman, LowersByTheTableOnly) {
  struct {
    const char* name;
    std::string s;
    std::string expected;
  } specs[] = {
      {"empty", "", ""},
      {"a to z", "AZaz09/\\", "azaz09/\\"},
      {"cp1252 umlauts", "\xC4\xD6\xDC", "\xE4\xF6\xFC"},
      {"cp850 umlauts", "\x8E\x99\x9A", "\xE4\xF6\xFC"},
      {"cp1252 a acute to sharp s", "\xE1", "\xDF"},
      {"cp1252 E acute stays", "\xC9", "\xC9"},
      {"cp1252 sharp s stays", "\xDF", "\xDF"},
      {"cp850 lower umlauts stay", "\x84\x94\x81", "\x84\x94\x81"},
      {"utf-8 umlauts", "\xC3\x84\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xB6\xC3\xBC"},
      {"utf-8 Z caron", "\xC5\xBD", "\xC3\xA4"},
      {"utf-8 trade mark", "\xE2\x84\xA2", "\xC3\xB6"},
      {"utf-8 s caron", "\xC5\xA1", "\xC3\xBC"},
      {"utf-8 a acute", "\xC3\xA1", "\xC3\x9F"},
      {"utf-8 E acute stays", "\xC3\x89", "\xC3\x89"},
      {"utf-8 sharp s stays", "\xC3\x9F", "\xC3\x9F"},
      {"utf-8 lower umlaut stays", "\xC3\xA4", "\xC3\xA4"},
      {"mixed", "Foto \xC3\x84rger\xC4.JPG", "foto \xC3\xA4rger\xE4.jpg"},
      {"truncated sequence is lone bytes", "\xC3", "\xC3"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(LowerGerman(spec.s), spec.expected);
  }
}

TEST(LowerGerman, AppendKeepsWhatWasThere) {
  std::string out = "X";
  AppendLowerGerman("AB", out);
  EXPECT_EQ(out, "Xab");
}

std::string KeyOf(std::string_view name) {
  std::string key = "vorher:";
  AppendMatchingKey(name, key);
  return key.substr(7);
}

// Two names are one name exactly when their keys are equal: every spelling
// of a character is one character, and a stray byte stays a character of its
// own.
TEST(AppendMatchingKey, OneKeyForEverySpellingOfAName) {
  struct {
    const char* name;
    std::string a;
    std::string b;
    bool same;
  } specs[] = {
      {"a to z", "Foto.JPG", "foto.jpg", true},
      {"utf-8 capital and small umlaut", "\xC3\x84pfel.txt", "\xC3\xA4pfel.txt", true},
      {"cp1252 byte and its utf-8 twin", "\xC4pfel.txt", "\xC3\x84pfel.txt", true},
      {"cp1252 small and utf-8 capital", "\xE4pfel.txt", "\xC3\x84pfel.txt", true},
      {"cp850 byte for the capital", "\x8Epfel.txt", "\xC3\xA4pfel.txt", true},
      {"Z caron lowers to a umlaut", "\xC5\xBDpfel.txt", "\xC3\xA4pfel.txt", true},
      {"decomposed a umlaut", "a\xCC\x88pfel.txt", "\xC3\xA4pfel.txt", true},
      {"decomposed capital A umlaut", "A\xCC\x88pfel.txt", "\xC3\xA4pfel.txt", true},
      {"decomposed o umlaut", "M\xC3\xB6ller", "Mo\xCC\x88ller", true},
      {"decomposed capital U umlaut", "\xC3\xBC", "U\xCC\x88", true},
      {"decomposed Z caron", "Z\xCC\x8C", "\xC3\xA4", true},
      {"W ring composes once lowered", "W\xCC\x8A", "\xE1\xBA\x98", true},
      {"E acute is not folded", "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", false},
      {"decomposed E acute is not folded either", "E\xCC\x81", "\xC3\xA9", false},
      {"decomposed and composed E acute", "E\xCC\x81", "\xC3\x89", true},
      {"sharp s is not ss",
       "Stra\xC3\x9F"
       "e",
       "Strasse", false},
      {"a acute lowers to sharp s", "\xC3\xA1", "\xC3\x9F", true},
      {"stray byte never joins the bytes after it", "\x8E\xB6\xBC.txt", "\xE4\xB6\xBC.txt", false},
      {"stray a acute never joins either", "\xE1\x80.txt", "\xDF\x80.txt", false},
      {"stray continuation bytes", "\xB6\xBC", "\xC2\xB6\xC2\xBC", true},
      {"truncated sequence", "a\xC3", "a\xC3\x83", true},
      {"extension counts", "notiz.txt", "notiz.TXT.txt", false},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(KeyOf(spec.a) == KeyOf(spec.b), spec.same) << KeyOf(spec.a) << " / " << KeyOf(spec.b);
  }
  EXPECT_EQ(KeyOf("\xC4pfel.TXT"), "\xC3\xA4pfel.txt") << "keys are UTF-8";
}

// ASCII names are lowered several bytes at a time: every byte, at every
// place in a word and after it, must come out as lowered on its own, and a
// byte above 0x7F late in a long name must still send it the whole way.
TEST(AppendMatchingKey, EveryAsciiByteAtEveryPlaceIsLoweredOnItsOwn) {
  for (int byte = 1; byte < 0x80; ++byte) {
    for (size_t place = 0; place < 19; ++place) {
      std::string name(19, 'Q');
      name[place] = static_cast<char>(byte);
      std::string expected;
      for (const char c : name) expected += LowerAscii(c);
      ASSERT_EQ(KeyOf(name), expected) << "byte " << byte << " at " << place;
    }
  }
  EXPECT_EQ(KeyOf("ABCDEFGHIJKLMNOP\xC3\x84"), "abcdefghijklmnop\xC3\xA4");
  EXPECT_EQ(KeyOf("ABCDEFGHIJKLMNO\xC4"), "abcdefghijklmno\xC3\xA4");
}

// The key is the name composed, lowered and composed again. Most names that
// are not ASCII skip the composing; every character up to the Greek block,
// where the combining marks lie between, after a letter it could compose
// with, must still give the same key as the whole way.
TEST(AppendMatchingKey, LatinCharactersGiveTheComposedLoweredKey) {
  for (char32_t c = 0x80; c < 0x400; ++c) {
    std::string name = "A";
    AppendUtf8(name, c);
    name += "\xC3\x9C.txt";
    std::string composed;
    AppendCanonicalComposition(name, composed);
    std::string expected;
    AppendCanonicalComposition(LowerGerman(composed), expected);
    EXPECT_EQ(KeyOf(name), expected) << "U+" << std::hex << static_cast<uint32_t>(c);
  }
}

}  // namespace
}  // namespace zwirnel
