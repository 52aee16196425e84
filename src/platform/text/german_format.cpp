/*
 * Builds German texts from integer arithmetic and fixed separators, so the process locale plays no
 * part.
 */
#include "german_format.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace zwirnel {

std::string GermanSize(int64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " Byte" : " Bytes");
  static constexpr std::array<const char*, 4> kUnits{"kB", "MB", "GB", "TB"};
  // Tenths of the unit, rounded; a value that rounds up to 1000 goes on to
  // the next unit.
  int64_t tenths = (bytes + 50) / 100;
  size_t unit = 0;
  // 999950 bytes give 10000 tenths of a kB, which become 10 tenths of the next unit, "1,0 MB";
  // past TB the number just grows.
  while (tenths >= 10000 && unit + 1 < kUnits.size()) {
    tenths = (tenths + 500) / 1000;
    ++unit;
  }
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " " + kUnits[unit];
}

std::string GermanCount(uint64_t count) {
  std::string digits = std::to_string(count);
  // Working from the right keeps the positions still to come valid: 1298117 becomes 1298.117, then
  // 1.298.117.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ".");
  return digits;
}

std::string GermanDateTime(timespec moment) {
  tm local{};
  localtime_r(&moment.tv_sec, &local);
  char text[32];
  const size_t length = std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
  return std::string(text, length);
}

}  // namespace zwirnel
