#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "facts/batch_looks.h"
#include "platform/files/file_place.h"

namespace zwirnel {

// Which members of a group of files hold the same bytes: for each path, the
// number of its content, the same for files with equal content, numbered
// from 0 in the order the contents first appear; nothing for a path whose
// bytes cannot be read: not a regular file (FIFOs, devices and sockets are
// never opened), gone, closed to the user, changed while it was read, or,
// when it reports no size at all (as files of /proc do), giving more than
// 1 MiB.
//
// Files are equal only when the bytes they gave until their end are equal:
// the size a file reports is a hint. Files that report 8 KiB or less are
// read whole first, so that what they hold decides (files of /sys report
// 4096 bytes and hold fewer, files of /proc report none). Of the others only
// what can be equal is read: files of another length than every other
// member's not at all (they get a number when they can be opened for
// reading), files that differ in their first or last block only there, and
// the rest whole, each hashed (XXH3, 128 bits) through a buffer of fixed
// size; large files by up to four threads at once.
//
// Where the system gives no thread, or no descriptor for another reader,
// fewer read; when not even one descriptor is free, ResourcesExhausted is
// raised.
//
// Once stopRequested answers true (it is asked before each file and each
// read, from the reading threads too), no more is read, and what has not
// been compared by then counts as unreadable.
//
// With looks, the members are looked at, opened and read several at once
// where that waits for the file system (on a network file system every
// look is a round trip), each from its folder, which is held meanwhile
// (BatchFolders); looks must not be running a batch already.
std::vector<std::optional<uint32_t>> ContentClasses(const std::vector<std::string>& paths,
                                                    const std::function<bool()>& stopRequested = {},
                                                    BatchLooks* looks = nullptr);
// The same of files at their places (each reached from its folder where
// that is held).
std::vector<std::optional<uint32_t>> ContentClassesAt(const std::vector<FilePlace>& places,
                                                      const std::function<bool()>& stopRequested = {},
                                                      BatchLooks* looks = nullptr);

}  // namespace zwirnel
