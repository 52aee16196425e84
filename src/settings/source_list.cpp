/*
 * Checks for the file before loading it, so a missing one reads as empty.
 */
#include "source_list.h"

#include "platform/files/file_system.h"
#include "platform/files/string_list_file.h"

namespace zwirnel {

std::vector<std::string> LoadSourceList(const std::string& path) {
  if (!FileExists(path)) return {};
  return LoadStringListFile(path);
}

}  // namespace zwirnel
