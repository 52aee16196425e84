#pragma once

#include <string>
#include <string_view>

#include "file_list.h"
#include "platform/directory_listing.h"
#include "progress_display.h"
#include "search_counters.h"
#include "search_view.h"

namespace zwirnel {

// Walks directories into a file list, counting files and subdirectories in
// the main window's counters and showing each file in the status fields.
class DirectoryScan {
 public:
  DirectoryScan(FileList& files, SearchView& view, SearchCounters& counters, ProgressDisplay& progress)
      : files_(files), view_(view), counters_(counters), progress_(progress) {}

  // Adds every file below directory (with or without a trailing "/"; an
  // empty one is the root), depth first in listing order: a subdirectory's
  // files come before the entries that follow it. A directory that cannot be
  // listed adds nothing and says nothing.
  void ScanDirectory(std::string directory);

 private:
  // Scans the open listing of directory, which ends in "/".
  void ScanListing(DirectoryListing& listing, const std::string& directory);
  void AddFile(const std::string& directory, std::string_view name);

  FileList& files_;
  SearchView& view_;
  SearchCounters& counters_;
  ProgressDisplay& progress_;
  std::string statusText_;
};

}  // namespace zwirnel
