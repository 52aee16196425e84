#pragma once

#include <string>

namespace zwirnel {

// True when path names an existing file; false for nothing or a directory.
bool FileExists(const std::string& path);

// The full path of the running executable.
std::string ExecutablePath();

// The part of path up to and including its last "/"; empty when it has none.
std::string ExtractFilePath(const std::string& path);

}  // namespace zwirnel
