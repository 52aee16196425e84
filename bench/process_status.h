#pragma once

#include <fstream>
#include <string>

// The program's resident memory now (VmRSS) or at its peak (VmHWM), in KiB,
// from /proc/self/status; 0 when it says nothing of field.
inline long StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return 0;
}
