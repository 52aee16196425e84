#pragma once

#include <time.h>

#include <cstdint>
#include <string>

namespace zwirnel {

// A size in bytes as a German desktop shows it: "512 Bytes", "1 Byte", and
// from 1000 bytes on in kB, MB, GB or TB (powers of 1000) with one decimal
// after a comma: "1,2 MB", "999,9 kB".
std::string GermanSize(int64_t bytes);

// A count with a dot between each three digits: "1.298.117".
std::string GermanCount(uint64_t count);

// A moment in the local time zone as "01.12.2026 14:03".
std::string GermanDateTime(timespec moment);

}  // namespace zwirnel
