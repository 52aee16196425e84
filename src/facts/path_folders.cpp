/*
 * Turns a list of paths into a tree of folders in one pass over them. For each path the
 * constructor walks the components from its start down to its last slash, finding or adding a
 * folder at each step, then notes where the file name begins and which folder holds it. Folders
 * refer to one another by index, and Add gives out the next index, so a parent's is smaller than
 * its children's.
 */
#include "path_folders.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace zwirnel {

namespace {

constexpr std::string_view kRoot = "/";
constexpr std::string_view kWorkingFolder = ".";

}  // namespace

PathFolders::PathFolders(const std::vector<std::string>& paths)
    : paths_(paths), nameStart_(paths.size()), folderOf_(paths.size(), kNone) {
  // A relative start has the empty key, so "a/b/f" goes through "", "a" and "a/b".
  std::unordered_map<std::string_view, size_t> known;  // by the path up to and with the folder
  std::vector<size_t> depths;
  for (size_t index = 0; index < paths.size(); ++index) {
    const std::string_view path = paths[index];
    const size_t slash = path.rfind('/');
    nameStart_[index] = slash == std::string_view::npos ? 0 : slash + 1;
    if (nameStart_[index] == path.size()) {
      unnamed_.push_back(index);
      continue;
    }
    const bool absolute = path.starts_with('/');
    auto [start, added] = known.try_emplace(absolute ? kRoot : std::string_view(), folders_.size());
    if (added) {
      depths.push_back(0);
      Add({.name = absolute ? kRoot : kWorkingFolder, .path = absolute ? kRoot : kWorkingFolder, .files = {}}, 0);
    }
    size_t folder = start->second;
    // A slash is found each time, since nameStart_ lies just behind the last one. "/a/f" gives an
    // empty name at 0, then "a" with the key "/a", and stops at 3.
    for (size_t begin = 0; begin < nameStart_[index];) {
      const size_t end = path.find('/', begin);
      const std::string_view name = path.substr(begin, end - begin);
      begin = end + 1;
      if (name.empty()) continue;
      auto [inner, isNew] = known.try_emplace(path.substr(0, end), folders_.size());
      if (isNew) {
        // Set through the index before Add, which may move the folders in memory.
        folders_[folder].holdsFolders = true;
        depths.push_back(depths[folder] + 1);
        Add({.parent = folder, .name = name, .path = path.substr(0, end), .files = {}}, depths.back());
      }
      folder = inner->second;
    }
    folders_[folder].files.push_back(index);
    folderOf_[index] = folder;
  }
}

std::string_view PathFolders::FileName(size_t path) const {
  return std::string_view(paths_[path]).substr(nameStart_[path]);
}

void PathFolders::Add(Folder folder, size_t depth) {
  if (levels_.size() <= depth) levels_.resize(depth + 1);
  levels_[depth].push_back(folders_.size());
  folders_.push_back(std::move(folder));
}

size_t EndOfRunInFewFolders(const std::vector<std::string>& paths, size_t first, size_t most) {
  std::unordered_set<std::string_view> folders;
  size_t end = first;
  for (; end < paths.size(); ++end) {
    const std::string_view path = paths[end];
    // Without a slash, npos + 1 wraps to 0, so such paths share the empty folder.
    folders.insert(path.substr(0, path.rfind('/') + 1));
    if (folders.size() > most && end > first) break;
  }
  return end;
}

}  // namespace zwirnel
