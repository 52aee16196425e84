#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "huge_page_allocator.h"
#include "string_arena.h"

namespace zwirnel {

// The search run's list of files, in the order found. Each file is kept as
// its name and the directory it lies in, and each directory as its parent
// and the part of the path it adds, so a deep tree costs its names once, not
// once for every level. Paths are kept exactly as the file system gives
// them.
class FileList {
 public:
  static constexpr uint32_t kNoDirectory = UINT32_MAX;

  FileList() = default;
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;

  // Records a directory whose path is its parent's path followed by first
  // and second; a root has no parent and its whole path in first. Returns
  // the number that stands for the directory.
  uint32_t AddDirectory(uint32_t parent, std::string_view first, std::string_view second = {});

  // Appends the file name, which lies in directory.
  void AddFile(uint32_t directory, std::string_view name);

  size_t Count() const { return files_.size(); }

  // The bytes that what the list holds needs at the least: its names,
  // pieces and tables, without room to spare.
  size_t BytesNeeded() const {
    return names_.BytesStored() + directoryPieces_.BytesStored() + files_.size() * sizeof(Piece) +
           directories_.size() * sizeof(Directory);
  }

  // The name part of entry i: the file's name, without its directory.
  std::string_view Name(size_t i) const { return {files_[i].text, files_[i].length}; }
  // The number of the directory entry i lies in (AppendDirectoryPath).
  uint32_t DirectoryOf(size_t i) const { return files_[i].directory; }
  size_t DirectoryCount() const { return directories_.size(); }

  // Appends the full path of entry i to out.
  void AppendPath(size_t i, std::string& out) const {
    const Piece& file = files_[i];
    AppendPathEndingIn(file, file.length + directories_[file.directory].pathLength, out);
  }

  // Ask the processor to fetch, ahead of AppendPath, entry i itself, and
  // once it is at hand, its name and its directory's piece: a report walks
  // the entries in an order of its own, and waits on memory otherwise.
  void PrefetchEntry(size_t i) const { __builtin_prefetch(&files_[i]); }
  void PrefetchPieces(size_t i) const {
    const Piece& file = files_[i];
    __builtin_prefetch(file.text);
    __builtin_prefetch(&directories_[file.directory]);
  }

  // Appends the full path of a directory to out.
  void AppendDirectoryPath(uint32_t directory, std::string& out) const {
    AppendPathEndingIn(directories_[directory].piece, directories_[directory].pathLength, out);
  }

 private:
  // A piece of a path and the directory that comes before it.
  struct Piece {
    const char* text;
    uint32_t length;
    uint32_t directory;
  };

  struct Directory {
    Piece piece;
    size_t pathLength;  // of the directory's whole path
  };

  static Piece Stored(StringArena& arena, uint32_t directory, std::string_view first, std::string_view second);
  // Appends the path whose last piece is last and whose length is length.
  void AppendPathEndingIn(const Piece& last, size_t length, std::string& out) const;

  // Directories' pieces apart from the files' names: a report reads the
  // files in an order of its own, and their directories' pieces, few and
  // read over and over, then stay in the processor's cache.
  StringArena directoryPieces_;
  StringArena names_;
  LargeVector<Directory> directories_;
  LargeVector<Piece> files_;
};

}  // namespace zwirnel
