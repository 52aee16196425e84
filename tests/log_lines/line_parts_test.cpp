#include "log_lines/line_parts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zwirnel {
namespace {

// A reference holds no line break and no marker but its first byte,
// whatever the part's number, and reads back as the part it names.
TEST(LineParts, ReferencesReadBackAsTheirPartsAndHoldNoLineBreak) {
  LineParts parts;
  for (const uint32_t key : {0U, 9U, 10U, 127U, 128U, 5000U}) {
    ASSERT_TRUE(parts.PartOf(key, "/ordner/" + std::to_string(key) + "/"));
  }
  std::string stored = "kopf ";
  for (const uint32_t number : {0U, 1U, 2U, 3U, 4U, 5U}) {
    const size_t start = stored.size();
    LineParts::AppendReference(number, stored);
    ASSERT_EQ(stored.size() - start, LineParts::kReferenceSize);
    EXPECT_EQ(stored.substr(start + 1).find_first_of(std::string{'\n', LineParts::kMarker}), std::string::npos);
    stored += "|";
  }
  std::string shown;
  parts.AppendShown(stored + "\nohne Teil\n", shown);
  EXPECT_EQ(shown, "kopf /ordner/0/|/ordner/9/|/ordner/10/|/ordner/127/|/ordner/128/|/ordner/5000/|\nohne Teil\n");

  std::string far;
  LineParts::AppendReference((uint32_t{1} << 28) - 1, far);
  EXPECT_EQ(far.find('\n'), std::string::npos);
}

// A key stands for the text it came with first until ForgetKeys: then the
// same key stands for a new part. Parts are kept as shown.
TEST(LineParts, AKeyStandsForItsFirstTextUntilKeysAreForgotten) {
  LineParts parts;
  const auto first = parts.PartOf(7, "/a/\xE4/");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->number, 0U);
  EXPECT_EQ(first->shownSize, std::string("/a/\xC3\xA4/").size());
  EXPECT_FALSE(first->shownAsItIs);
  const auto again = parts.PartOf(7, "/a/\xE4/");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->number, 0U);
  const auto other = parts.PartOf(3, "/b/");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->number, 1U);
  EXPECT_TRUE(other->shownAsItIs);

  parts.ForgetKeys();
  const auto anew = parts.PartOf(7, "/c/");
  ASSERT_TRUE(anew);
  EXPECT_EQ(anew->number, 2U);
  std::string stored;
  for (const uint32_t number : {0U, 1U, 2U}) LineParts::AppendReference(number, stored);
  std::string shown;
  parts.AppendShown(stored, shown);
  EXPECT_EQ(shown, "/a/\xC3\xA4//b//c/") << "parts of keys forgotten stay for the lines that hold them";
}

}  // namespace
}  // namespace zwirnel
