#include "directory_scan.h"

namespace zwirnel {

namespace {

int32_t Incremented(int32_t counter) { return static_cast<int32_t>(static_cast<uint32_t>(counter) + 1); }

}  // namespace

void DirectoryScan::ScanDirectory(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  DirectoryListing listing(directory);
  ScanListing(listing, directory);
}

// A subdirectory is opened through its parent's listing rather than by its
// path: it cannot be swapped for a link in between, and the kernel need not
// walk the whole path again for every directory.
void DirectoryScan::ScanListing(DirectoryListing& listing, const std::string& directory) {
  TSearchRec entry;
  while (listing.Next(entry)) {
    if (entry.Name == "." || entry.Name == "..") continue;
    if (entry.Attr & faDirectory) {
      counters_.DirCount = Incremented(counters_.DirCount);
      DirectoryListing subdirectory = listing.Subdirectory(entry.Name);
      ScanListing(subdirectory, directory + std::string(entry.Name) + '/');
    } else if (!(entry.Attr & faVolumeID)) {
      AddFile(directory, entry.Name);
    }
  }
}

void DirectoryScan::AddFile(const std::string& directory, std::string_view name) {
  counters_.FileCount = Incremented(counters_.FileCount);
  statusText_.assign(" Hinzu: ").append(name);
  view_.SetStatus(0, statusText_);
  view_.SetStatus(2, std::to_string(counters_.FileCount));
  view_.SetStatus(1, std::to_string(counters_.DirCount));
  progress_.StepProgress();
  files_.Add(directory, name);
}

}  // namespace zwirnel
