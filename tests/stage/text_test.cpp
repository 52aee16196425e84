/*
 * Checks the last-occurrence search, the blank trimming and the table-driven lowering of
 * stage/text.h. The first three tests loop over named rows, and SCOPED_TRACE puts the row's name
 * into a failure message; EXPECT_EQ lets the remaining rows run after one fails.
 */
#include "stage/text.h"

#include <gtest/gtest.h>

namespace zwirnel {
namespace {

// Positions start at 1 because 0 means not found. An empty sub is found just past the end, so
// "abc" with its 3 characters gives 4. Matches may overlap: "aa" in "aaa" gives 2.
TEST(LastPos, FindsTheLastOccurrenceCountedFromOne) {
  struct {
    const char* name;
    std::string sub;
    std::string s;
    int32_t expected;
  } specs[] = {
      {"dots at 2 and 4", ".", "a.b.c", 4},
      {"no dot", ".", "abc", 0},
      {"the dot alone", ".", ".", 1},
      {"sub longer than s", "abcd", "abc", 0},
      {"empty sub", "", "abc", 4},
      {"empty sub and s", "", "", 1},
      {"backslash in path", "\\", "c:\\daten\\notiz.txt", 9},
      {"slash in path", "/", "/daten/notiz.txt", 7},
      {"longer sub at end", "bc", "abcabc", 5},
      {"no run past the end", "cx", "abc", 0},
      {"overlapping", "aa", "aaa", 2},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(LastPos(spec.sub, spec.s), spec.expected);
  }
}

// A tab or line break stops the trimming just as a letter does, so " a\r\n " loses its outer
// blanks but keeps the \r\n.
TEST(TrimSpaces, DropsOnlyBlanksAtBothEnds) {
  struct {
    const char* name;
    std::string s;
    std::string expected;
  } specs[] = {
      {"three blanks", "   ", ""},
      {"empty", "", ""},
      {"tab stays", "\ta", "\ta"},
      {"inner blanks stay", "  zwei   Worte  ", "zwei   Worte"},
      {"line break stays", " a\r\n ", "a\r\n"},
      {"nothing to drop", "a b", "a b"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(TrimSpaces(spec.s), spec.expected);
  }
}

// One-byte and UTF-8 input must agree: Z caron is byte 8E in cp1252, which lowers to E4, so its
// UTF-8 form C5 BD becomes C3 A4, the UTF-8 form of E4.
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

// Only the appended part is lowered; the capital X already in out must survive.
TEST(LowerGerman, AppendKeepsWhatWasThere) {
  std::string out = "X";
  AppendLowerGerman("AB", out);
  EXPECT_EQ(out, "Xab");
}

}  // namespace
}  // namespace zwirnel
