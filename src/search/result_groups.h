#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search_view.h"

namespace zwirnel {

// The groups of a search's report, in the report's order, as a table of
// their members: each member's folder (kept once for all its members) and
// name exactly as the file system gives them, and each group's name under
// its matching key. A member's number is its place in its group, as the
// log numbers it. A member costs 16 bytes and its name's.
class ResultGroups {
 public:
  size_t GroupCount() const { return groupStarts_.size() - 1; }
  size_t MemberCount() const { return members_.size(); }
  // The members of a group are FirstMember(group) .. + GroupSize(group) - 1.
  size_t FirstMember(size_t group) const { return groupStarts_[group]; }
  size_t GroupSize(size_t group) const { return groupStarts_[group + 1] - groupStarts_[group]; }

  // The member's folder, up to and with its last "/", and its name.
  std::string_view FolderPath(size_t member) const;
  std::string_view Name(size_t member) const;
  std::string Path(size_t member) const;
  // The folder's number among the groups' folders, the same for members in
  // one folder.
  uint32_t Folder(size_t member) const { return members_[member].folder; }
  // The matching key of the group's name (AppendMatchingKey).
  std::string_view Key(size_t group) const;

  // The bytes the table holds in memory.
  size_t BytesHeld() const;

  // Adds a member, as the report gives it; number 0 begins a group.
  void Add(uint32_t number, const MemberLineParts& line);
  // The first count groups, with every folder.
  std::shared_ptr<ResultGroups> FirstGroups(size_t count) const;
  // Lets go of what only adding needs.
  void EndAdding();

 private:
  struct Member {
    uint32_t folder;
    uint32_t nameLength;
    uint64_t nameStart;
  };

  uint32_t FolderOf(const MemberLineParts& line);

  std::vector<Member> members_;
  std::vector<size_t> groupStarts_{0};
  std::string names_;
  std::string folderTexts_;
  std::vector<size_t> folderStarts_{0};
  std::string keys_;
  std::vector<size_t> keyStarts_{0};
  // While adding: the search's directory number of each folder, + 1 for
  // the folder's own number, 0 where not met yet.
  std::vector<uint32_t> folderOfDirectory_;
};

// Records the groups a search reports to the main window, as the log
// records its lines: a search that repeats the report of the last whole
// search repeats its groups too.
class ResultGroupsRecorder {
 public:
  struct Report {
    std::shared_ptr<const ResultGroups> groups;
    bool whole = true;  // the search was not stopped
  };

  // A report begins; repeats: it is the last whole search's again, and
  // its groups come at Repeat instead of Add.
  void Begin(bool repeats);
  void Add(uint32_t number, const MemberLineParts& line) { adding_->Add(number, line); }
  void Repeat() { ++repeated_; }
  void End(bool whole);

  // The report ended since the last call, or none.
  std::optional<Report> TakeReport();

 private:
  std::shared_ptr<ResultGroups> adding_;
  bool repeats_ = false;
  size_t repeated_ = 0;
  std::shared_ptr<const ResultGroups> lastWhole_;
  std::optional<Report> ended_;
};

}  // namespace zwirnel
