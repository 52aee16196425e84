/*
 * Reads the list in two steps, an existence test and then the load.
 */
#include "source_list.h"

#include "platform/file_system.h"
#include "platform/string_list_file.h"

namespace zwirnel {

std::vector<std::string> LoadSourceList(const std::string& path) {
  if (!FileExists(path)) return {};
  return LoadStringListFile(path);
}

}  // namespace zwirnel
