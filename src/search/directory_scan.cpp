#include "directory_scan.h"

#include "platform/directory_listing.h"

namespace zwirnel {

namespace {

int32_t Incremented(int32_t counter) { return static_cast<int32_t>(static_cast<uint32_t>(counter) + 1); }

}  // namespace

void DirectoryScan::ScanDirectory(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  DirectoryListing listing(directory);
  TSearchRec entry;
  while (listing.Next(entry)) {
    if (entry.Name == "." || entry.Name == "..") continue;
    if (entry.Attr & faDirectory) {
      counters_.DirCount = Incremented(counters_.DirCount);
      ScanDirectory(directory + std::string(entry.Name));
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
