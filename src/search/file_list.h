#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/huge_page_allocator.h"
#include "string_arena.h"
#include "string_index.h"

namespace zwirnel {

// The search run's list of full file paths, in the order found, each path
// once. Paths are kept exactly as the file system gives them, and "already
// listed" means the same bytes.
class FileList {
 public:
  FileList() : index_(paths_) {}
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;

  // Appends directory followed by name unless that path is listed already;
  // true when it was appended.
  bool Add(std::string_view directory, std::string_view name);

  // Frees the lookup table once no more paths will be added.
  void FinishAdding() { index_.Clear(); }

  size_t Count() const { return paths_.size(); }
  std::string_view operator[](size_t i) const { return paths_[i]; }

 private:
  StringArena arena_;
  LargeVector<std::string_view> paths_;
  StringIndex index_;
};

}  // namespace zwirnel
