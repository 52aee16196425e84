#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zwirnel {

// The folders on the way to many files, each once, level by level from where
// the paths start (the root or the working folder) down, and the files each
// holds directly: so that each folder can be opened from the one above it
// and each file looked at from its own folder, instead of every path being
// followed from its start again. Empty components ("a//b") are passed over
// as the system passes them over; "." and ".." are folders like any other,
// as the system takes them one after another.
class PathFolders {
 public:
  static constexpr size_t kNone = SIZE_MAX;

  struct Folder {
    size_t parent = kNone;  // kNone where a path starts
    // Its name in its parent; where a path starts, "/" or ".".
    std::string_view name;
    // The path up to and with it, for opening it from where the path starts.
    std::string_view path;
    bool holdsFolders = false;  // whether a folder of the tree lies in it
    std::vector<size_t> files;  // the paths (their index) that end in it
  };

  // Keeps views into paths, which must outlive it.
  explicit PathFolders(const std::vector<std::string>& paths);

  size_t Count() const { return folders_.size(); }
  const Folder& operator[](size_t folder) const { return folders_[folder]; }
  // The folders by depth: where paths start first, each after its parent.
  const std::vector<std::vector<size_t>>& Levels() const { return levels_; }
  // The name a path ends with, in the folder that holds it, and that
  // folder (kNone for a path that ends in no name).
  std::string_view FileName(size_t path) const;
  size_t FolderOf(size_t path) const { return folderOf_[path]; }
  // The paths that end in no name (empty, or with a slash).
  const std::vector<size_t>& Unnamed() const { return unnamed_; }

 private:
  void Add(Folder folder, size_t depth);

  const std::vector<std::string>& paths_;
  std::vector<Folder> folders_;
  std::vector<std::vector<size_t>> levels_;
  std::vector<size_t> nameStart_;
  std::vector<size_t> folderOf_;
  std::vector<size_t> unnamed_;
};

// Where a run of paths from first ends so that they end in no more than
// most folders (at least one path is taken): for gathering no more files
// than there are folders to hold.
size_t EndOfRunInFewFolders(const std::vector<std::string>& paths, size_t first, size_t most);

}  // namespace zwirnel
