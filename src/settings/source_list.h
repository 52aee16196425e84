#pragma once

#include <string>
#include <vector>

namespace zwirnel {

// The entries of the source list file at path, exactly as read; no entries
// when no file exists there. Raises EFOpenError when the file exists but
// cannot be opened.
std::vector<std::string> LoadSourceList(const std::string& path);

}  // namespace zwirnel
