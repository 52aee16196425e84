#include "find/line_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zwirnel {
namespace {

struct Spec {
  const char* query;
  const char* line;
  std::vector<ColumnRange> matches;
};

// Lines as the log shows them; columns count UTF-16 units.
const Spec specs[] = {
    {"rechnung", "/home/anna/Rechnung_2024.pdf", {{11, 19}}},
    {"RECHNUNG_2024", "/home/anna/rechnung_2024.pdf", {{11, 24}}},
    {"ÄPFEL", "/obst/äpfel", {{6, 11}}},
    {"äpfel", "/obst/ÄPFEL", {{6, 11}}},
    // Composed query, decomposed name, and the reverse: the whole letter.
    {"\xC3\xA4", "/a\xCC\x88pfel", {{1, 3}}},
    {"a\xCC\x88pfel", "/\xC3\xA4pfel", {{1, 6}}},
    // A base letter alone is not the letter with its mark, either spelling.
    {"a", "/a\xCC\x88", {}},
    {"a",
     "/\xC3\xA4"
     "a",
     {{2, 3}}},
    // A code page 1252 byte is shown as its character and matched as one.
    {"\xC3\xA4", "/\xC3\x84.txt", {{1, 2}}},
    // At the line's start and its end; beyond the basic plane.
    {"ab", "ab/ab", {{0, 2}, {3, 5}}},
    {"x", "\xF0\x9F\x98\x80x", {{2, 3}}},
    // Matches do not overlap: each is looked for behind the one before.
    {"aa", "aaaa", {{0, 2}, {2, 4}}},
    {"aa", "aaa", {{0, 2}}},
    {"\xC3\xA4\xC3\xA4", "\xC3\xA4\xC3\xA4\xC3\xA4", {{0, 2}}},
    {"nichts", "/home/anna/Rechnung.pdf", {}},
    {"", "/home/anna", {}},
};

TEST(LineMatcher, FindsAsNamesAreMatched) {
  for (const Spec& spec : specs) {
    SCOPED_TRACE(std::string("query \"") + spec.query + "\" in \"" + spec.line + "\"");
    std::vector<ColumnRange> found;
    LineMatcher(spec.query).FindIn(spec.line, found);
    EXPECT_EQ(found, spec.matches);
  }
}

}  // namespace
}  // namespace zwirnel
