#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "trash/trash_session.h"

namespace zwirnel::testing {

// The stamp of a path as lstat gives it now; fails the test where there is
// none.
FileStamp StampNow(const std::string& path);
KnownFile Known(const std::string& path);

// A .trashinfo file as Python's configparser and urllib.parse read it: the
// exact bytes of its Path and its DeletionDate; nothing where Python finds
// no [Trash Info] group with both.
struct InfoAsRead {
  std::string path;
  std::string deletionDate;
};
std::optional<InfoAsRead> ReadInfoWithPython(const std::string& infoFile);

// The local time as a .trashinfo file gives it, for comparing dates.
std::string LocalDate(std::time_t when);

bool Exists(const std::string& path);

}  // namespace zwirnel::testing
