#include "file_list.h"

namespace zwirnel {

bool FileList::Add(std::string_view directory, std::string_view name) {
  const std::string_view path = arena_.Store(directory, name);
  if (!index_.FindOrInsert(path, static_cast<uint32_t>(paths_.size())).second) {
    arena_.DropLast(path);
    return false;
  }
  paths_.push_back(path);
  return true;
}

}  // namespace zwirnel
