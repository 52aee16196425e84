#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_facts.h"
#include "support/temp_dir.h"

namespace zwirnel::testing {

// Files of known sizes in a few folders, some missing and a dangling link
// among them.
std::vector<std::string> FilesOfKnownSizes(const TempDir& tree);

// Paths of every kind a look can meet on its way, and more folders than are
// held at once: through a linked folder, in missing folders and in a file,
// with empty, "." and ".." components, relative to the working folder, and
// ending in a slash.
std::vector<std::string> HostilePaths(const TempDir& tree);

// Files of 0 to 7 bytes in five folders deep below dir's "quelle", and
// their paths below its "fern", where a mirror of "quelle" is mounted.
std::vector<std::string> DeepFilesFarAway(const TempDir& dir);

// How many requests looking at files far away costs against looking them
// up along their paths: mounts the latency file system program's mirror of
// dir's "quelle" at "fern", 1 ms away, once for each, and checks that look
// costs less than half, and more than none. False where no mirror can be
// mounted.
bool ExpectFewerRequestsThanAlongThePaths(const std::string& program, const TempDir& dir,
                                          const std::vector<std::string>& paths, const std::function<void()>& look);

// Checks that facts holds FactsOf of each path, in order.
void ExpectFactsOfEach(const std::vector<std::string>& paths, const std::vector<std::optional<FileFacts>>& facts);

}  // namespace zwirnel::testing
