#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "file_list.h"
#include "groups_memory.h"
#include "name_groups.h"
#include "progress_display.h"
#include "scan_rules.h"
#include "search_counters.h"
#include "search_view.h"
#include "walk/remembered_listings.h"
#include "walk/tree_walk.h"

namespace zwirnel {

// Walks directories into a file list, grouping each file added by its name,
// counting files and subdirectories in the main window's counters and
// showing each file in the status fields.
class DirectoryScan : private TreeVisitor {
 public:
  DirectoryScan(FileList& files, NameGroups& groups, SearchView& view, SearchCounters& counters,
                ProgressDisplay& progress, const ScanRules& rules = {})
      : files_(files),
        groups_(groups),
        view_(view),
        counters_(counters),
        progress_(progress),
        rules_(rules),
        abilities_(view.Abilities()),
        walker_(WalkOptions{.oneFileSystem = rules.oneFileSystem,
                            .passOver = rules.isExcluded,
                            .readersAhead = rules.readersAhead,
                            .whileWaiting = [this] { StayResponsive(); },
                            .giveUpWhenTheVisitorRaises = rules.stopsWithoutWaiting,
                            .source = rules.listings
                                          ? std::make_shared<RememberedListings>(rules.listings, rules.isExcluded)
                                          : nullptr}) {
    if (abilities_.membersEarly != nullptr) {
      groups.TellMembers([this](uint32_t entry) { return TellMember(entry); });
    }
  }
  DirectoryScan(const DirectoryScan&) = delete;
  DirectoryScan& operator=(const DirectoryScan&) = delete;
  ~DirectoryScan() override { groups_.TellMembers({}); }

  // Adds every file below directory (with or without a trailing "/"; an
  // empty one is the root), depth first in listing order: a subdirectory's
  // files come before the entries that follow it. A directory that cannot be
  // listed adds nothing and says nothing in the log; the rules' onNotListed
  // is told.
  //
  // A directory that this scan has entered before, under whatever path, is
  // walked, counted and shown again, but its files are not added again: the
  // same file never stands twice in the list.
  void ScanDirectory(std::string directory);

  // Adds files to the list only, and leaves them to be grouped once the
  // scan is done; set before the first ScanDirectory.
  void LeaveGroupingForLater() { groupsAsFound_ = false; }

  // Records from here on what the walks meet (TakeTrace).
  void TraceWalks() { traces_ = true; }
  // What the walks met since TraceWalks.
  WalkTrace TakeTrace();

 private:
  // A directory on the current path: its number in the file list, and
  // whether its files are added.
  struct OpenDirectory {
    uint32_t listed;
    bool addsFiles;
  };

  void SubdirectoryMet(std::string_view name) override;
  void SubdirectoryNotListed(std::string_view name, int error) override;
  void DirectoryEntered(std::string_view name, const DirectoryIdentity& identity, bool recalled) override;
  void DirectoryLeft() override { path_.pop_back(); }
  void FileMet(std::string_view name) override;
  // Shows the last file met and the counts in the status fields, where they
  // were not shown yet.
  void ShowFileStatus();
  // The same, and the progress mark as the steps left it.
  void ShowWhatWasMet();
  // Shows what was met and refreshes, where a refresh would repaint now.
  void RefreshWhereItWouldRepaint();
  // Shows what was met, turns the progress mark while a folder keeps the
  // walk waiting, and keeps the view responsive.
  void StayResponsive();
  // Keeps the view responsive where it heard nothing for
  // kResponsiveInterval: folders that hold only folders bring no refresh,
  // and may come one after another without a long wait for any.
  void StayResponsiveWhereDue();
  bool TellMember(uint32_t entry);

  FileList& files_;
  NameGroups& groups_;
  SearchView& view_;
  SearchCounters& counters_;
  ProgressDisplay& progress_;
  const ScanRules rules_;
  const ViewAbilities abilities_;  // asked once, as the scan begins
  bool groupsAsFound_ = true;
  bool traces_ = false;
  WalkTrace trace_;
  size_t directoriesMet_ = 0;  // sources and subdirectories
  bool fileStatusShown_ = true;
  std::chrono::steady_clock::time_point lastHeard_ = std::chrono::steady_clock::now();  // by the view
  TreeWalker walker_;
  std::vector<OpenDirectory> path_;
  std::unordered_set<DirectoryIdentity, DirectoryIdentityHash> entered_;
  // What the status fields show of the last file met: " Hinzu: " and its
  // name, and the counts as they were then.
  std::string statusText_;
  int32_t statusFiles_ = 0;
  int32_t statusDirectories_ = 0;
  std::string memberPath_;
};

}  // namespace zwirnel
