#pragma once

#include <string>

namespace zwirnel::testing {

// Where a directory chain holds a file.
enum class FilesAt { kEveryLevel, kBottom };

// Makes a chain of `levels` directories, each named `name` and each inside
// the one before, below parent, with a file named fileName in parent and in
// every level, or in the deepest level alone. Built through descriptors, so
// the chain may be far deeper than a path may be long.
void MakeDirectoryChain(const std::string& parent, int levels, const std::string& name, const std::string& fileName,
                        FilesAt filesAt);

}  // namespace zwirnel::testing
