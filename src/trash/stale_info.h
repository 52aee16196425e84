#pragma once

#include <ctime>

#include "trash/trash_can.h"

namespace zwirnel {

// How long a .trashinfo may wait for its file: one written by a program
// that is moving a file this moment has its file a few system calls later,
// and is left alone for this long.
// Why this value: docs/decisions.md, "A stale trash info: 60 s".
inline constexpr std::time_t kStaleInfoSeconds = 60;

// Removes the .trashinfo files of a trash whose file is not in its "files"
// folder (a move killed between writing the info and moving the file), when
// they were written at least kStaleInfoSeconds before now; gives how many.
int RemoveStaleInfo(const TrashCan& can, std::time_t now);

}  // namespace zwirnel
