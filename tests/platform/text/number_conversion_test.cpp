/*
 * Runs texts through TryStrToInt and checks both its answer and what it leaves in value.
 */
#include "platform/text/number_conversion.h"

#include <gtest/gtest.h>

namespace zwirnel {
namespace {

// Decimal texts must fit the signed range, hexadecimal ones only 32 bits, which are then read as
// signed: "$FFFFFFFF" gives -1, while "2147483648" fails. Blanks may lead but not follow, and a
// sign doesn't go with a hex prefix.
TEST(TryStrToInt, ConversionRules) {
  struct {
    const char* text;
    bool converts;
    int32_t value;
  } specs[] = {
      {"192", true, 192},
      {"-75", true, -75},
      {"+7", true, 7},
      {"0", true, 0},
      {"$64", true, 100},
      {" 100", true, 100},
      {"   $64", true, 100},
      {"x1F", true, 31},
      {"X1f", true, 31},
      {"0x10", true, 16},
      {"0XfF", true, 255},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"$FFFFFFFF", true, -1},
      {"$80000000", true, INT32_MIN},
      {"0x00000000FF", true, 255},
      {"1 ", false, 0},
      {"0x", false, 0},
      {"$", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"$100000000", false, 0},
      {"1a", false, 0},
      {"-$10", false, 0},
      {"$-10", false, 0},
      {"\t5", false, 0},
      {"1.5", false, 0},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.text);
    // No row yields 4711, so it shows whether a refused text left the caller's value untouched.
    int32_t value = 4711;
    EXPECT_EQ(TryStrToInt(spec.text, value), spec.converts);
    EXPECT_EQ(value, spec.converts ? spec.value : 4711);
  }
}

}  // namespace
}  // namespace zwirnel
