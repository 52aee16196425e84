/*
 * Pins the German spelling of sizes, counts and times: a comma before decimals, dots between
 * thousands, the day before the month.
 */
#include "platform/text/german_format.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zwirnel {
namespace {

// Units step by 1000, and halves round up, so 1250 gives 1,3 kB. The unit must fit the rounded
// figure: 999950 would round to 1000,0 kB and so becomes 1,0 MB. TB is the last unit and just
// grows.
TEST(GermanSize, BytesThenOneDecimalAfterAComma) {
  const struct {
    int64_t bytes;
    const char* shown;
  } specs[] = {
      {0, "0 Bytes"},
      {1, "1 Byte"},
      {999, "999 Bytes"},
      {1000, "1,0 kB"},
      {1234, "1,2 kB"},
      {1250, "1,3 kB"},
      {999949, "999,9 kB"},
      {999950, "1,0 MB"},
      {1200000, "1,2 MB"},
      {2097152, "2,1 MB"},
      {5300000000, "5,3 GB"},
      {7000000000000, "7,0 TB"},
      {12345000000000000, "12345,0 TB"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.bytes);
    EXPECT_EQ(GermanSize(spec.bytes), spec.shown);
  }
}

TEST(GermanCount, ADotBetweenEachThreeDigits) {
  const struct {
    uint64_t count;
    const char* shown;
  } specs[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1.000"},
      {377880, "377.880"},
      {1298117, "1.298.117"},
      {18446744073709551615u, "18.446.744.073.709.551.615"},
  };
  for (const auto& spec : specs) {
    SCOPED_TRACE(spec.count);
    EXPECT_EQ(GermanCount(spec.count), spec.shown);
  }
}

TEST(GermanDateTime, DayMonthYearHoursMinutesInLocalTime) {
  // The zone is state of the whole process, and tzset makes each change take effect; unsetting it
  // at the end keeps later tests off these zones.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  EXPECT_EQ(GermanDateTime({1796133785, 0}), "01.12.2026 15:03");
  EXPECT_EQ(GermanDateTime({1783083600, 999999999}), "03.07.2026 15:00") << "summer time";
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(GermanDateTime({1796133785, 0}), "01.12.2026 14:03");
  unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace zwirnel
