/*
 * Checks two string helpers on edge cases: a search from the end whose positions count from one,
 * and a trim that takes blanks and no other white space.
 */
#include "platform/text/string_routines.h"

#include <gtest/gtest.h>

namespace zwirnel {
namespace {

// Zero means not found, which counting from one leaves free. An empty sub is found just past the
// end, so abc gives 4, and matches may overlap: aa in aaa is last found at 2.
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

// A line break shields what stands before it: only the blanks outside a\r\n go.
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

}  // namespace
}  // namespace zwirnel
