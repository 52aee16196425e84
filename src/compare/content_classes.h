#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zwirnel {

// Which members of a group of files hold the same bytes: for each path, the
// number of its content, the same for files with equal content, numbered
// from 0 in the order the contents first appear; nothing for a path that
// cannot be read: not a regular file (FIFOs, devices and sockets are never
// opened), gone, closed to the user, or changed while it was read.
//
// Only what can be equal is read: files of another size than every other
// member's not at all, files that differ in their first or last block only
// there, and the rest whole, each hashed (XXH3, 128 bits) through a buffer
// of fixed size; large files by up to four threads at once.
//
// Once stopRequested answers true (it is asked before each file and each
// read, from the reading threads too), no more is read, and what has not
// been compared by then counts as unreadable.
std::vector<std::optional<uint32_t>> ContentClasses(const std::vector<std::string>& paths,
                                                    const std::function<bool()>& stopRequested = {});

}  // namespace zwirnel
