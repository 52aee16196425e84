#include "directory_scan.h"

#include <utility>

namespace zwirnel {

namespace {

// How long the walk may go through folders without a word to the view, as
// often as a window answers the window system while it waits.
constexpr auto kResponsiveInterval = std::chrono::milliseconds(100);

// Adding as unsigned makes INT32_MAX wrap to INT32_MIN, where signed overflow would be undefined.
int32_t Incremented(int32_t counter) { return static_cast<int32_t>(static_cast<uint32_t>(counter) + 1); }

}  // namespace

void DirectoryScan::ScanDirectory(std::string directory) {
  const std::string source = directory;
  if (directory.empty() || directory.back() != '/') directory += '/';
  ++directoriesMet_;
  int error = 0;
  try {
    error = walker_.Walk(directory, *this);
  } catch (...) {
    ShowWhatWasMet();
    throw;
  }
  ShowWhatWasMet();
  if (error != 0 && rules_.onNotListed) rules_.onNotListed(source, error, true);
}

// A directory met and not entered (not listed, or on another file system)
// counts as met, so that the trace shows it.
WalkTrace DirectoryScan::TakeTrace() {
  trace_.onlyRecalled = trace_.onlyRecalled && trace_.entered.size() == directoriesMet_;
  return std::exchange(trace_, {});
}

void DirectoryScan::SubdirectoryMet(std::string_view) {
  counters_.DirCount = Incremented(counters_.DirCount);
  ++directoriesMet_;
  StayResponsiveWhereDue();
}

void DirectoryScan::SubdirectoryNotListed(std::string_view name, int error) {
  if (!rules_.onNotListed) return;
  std::string path;
  files_.AppendDirectoryPath(path_.back().listed, path);
  rules_.onNotListed(path.append(name), error, false);
}

void DirectoryScan::DirectoryEntered(std::string_view name, const DirectoryIdentity& identity, bool recalled) {
  if (traces_) {
    trace_.entered.push_back(identity);
    trace_.onlyRecalled = trace_.onlyRecalled && recalled;
  }
  const bool isRoot = path_.empty();
  const uint32_t listed =
      files_.AddDirectory(isRoot ? FileList::kNoDirectory : path_.back().listed, name, isRoot ? "" : "/");
  path_.push_back({listed, entered_.insert(identity).second});
}

void DirectoryScan::FileMet(std::string_view name) {
  counters_.FileCount = Incremented(counters_.FileCount);
  if (abilities_.showsStatus) {
    statusText_.assign(" Hinzu: ").append(name);
    statusFiles_ = counters_.FileCount;
    statusDirectories_ = counters_.DirCount;
    fileStatusShown_ = false;
  }
  if (progress_.StepQuietly()) RefreshWhereItWouldRepaint();
  if (!path_.back().addsFiles) return;
  files_.AddFile(path_.back().listed, name);
  if (groupsAsFound_) groups_.Add(name);
}

// The fields and the mark are set only where a refresh shows them: a
// repaint shows what every file's texts would show then, and the texts of
// the files between cost nothing.
void DirectoryScan::RefreshWhereItWouldRepaint() {
  if (!abilities_.RefreshWouldRepaint()) return;
  ShowWhatWasMet();
  lastHeard_ = std::chrono::steady_clock::now();
  view_.Refresh();
}

void DirectoryScan::StayResponsive() {
  ShowWhatWasMet();
  progress_.TurnWhileWaiting();
  lastHeard_ = std::chrono::steady_clock::now();
  abilities_.StayResponsive();
}

// The status fields stay as the last file met set them: a folder sets
// nothing there, and a status that changed with the time taken would show
// one search differently from the next.
void DirectoryScan::StayResponsiveWhereDue() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastHeard_ < kResponsiveInterval) return;
  lastHeard_ = now;
  abilities_.StayResponsive();
}

void DirectoryScan::ShowWhatWasMet() {
  ShowFileStatus();
  progress_.CatchUp();
}

void DirectoryScan::ShowFileStatus() {
  if (fileStatusShown_) return;
  fileStatusShown_ = true;
  view_.SetStatus(0, statusText_);
  view_.SetStatus(2, std::to_string(statusFiles_));
  view_.SetStatus(1, std::to_string(statusDirectories_));
}

bool DirectoryScan::TellMember(uint32_t entry) {
  memberPath_.clear();
  files_.AppendPath(entry, memberPath_);
  return abilities_.membersEarly->MemberFound(memberPath_);
}

}  // namespace zwirnel
