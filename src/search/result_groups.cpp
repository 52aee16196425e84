/*
 * Stores names, folder texts and keys end to end in shared strings, and finds each piece by its
 * offset. The start tables begin with 0 and close with an end offset, so entry i runs from start i
 * to start i + 1. The recorder fills one such table between Begin and End, then hands it out once
 * through TakeReport; a repeated report reuses the last whole table instead.
 */
#include "result_groups.h"

#include <utility>

#include "matching/matching_key.h"

namespace zwirnel {

std::string_view ResultGroups::FolderPath(size_t member) const {
  const uint32_t folder = members_[member].folder;
  return std::string_view(folderTexts_)
      .substr(folderStarts_[folder], folderStarts_[folder + 1] - folderStarts_[folder]);
}

std::string_view ResultGroups::Name(size_t member) const {
  return std::string_view(names_).substr(members_[member].nameStart, members_[member].nameLength);
}

std::string ResultGroups::Path(size_t member) const { return std::string(FolderPath(member)).append(Name(member)); }

std::string_view ResultGroups::Key(size_t group) const {
  return std::string_view(keys_).substr(keyStarts_[group], keyStarts_[group + 1] - keyStarts_[group]);
}

size_t ResultGroups::BytesHeld() const {
  return members_.capacity() * sizeof(Member) + groupStarts_.capacity() * sizeof(size_t) + names_.capacity() +
         folderTexts_.capacity() + folderStarts_.capacity() * sizeof(size_t) + keys_.capacity() +
         keyStarts_.capacity() * sizeof(size_t) + folderOfDirectory_.capacity() * sizeof(uint32_t);
}

void ResultGroups::Add(uint32_t number, const MemberLineParts& line) {
  if (number == 0) {
    // The previous end becomes this group's start, and the pushed entry is its end, moved on below
    // with each member: {0}, {0, 0}, {0, 1}, {0, 2} for a first group of two. A report's first
    // member must therefore have number 0, or the leading 0 is overwritten.
    groupStarts_.push_back(members_.size());
    AppendMatchingKey(line.name, keys_);
    keyStarts_.push_back(keys_.size());
  }
  members_.push_back({FolderOf(line), static_cast<uint32_t>(line.name.size()), names_.size()});
  names_.append(line.name);
  groupStarts_.back() = members_.size();
}

uint32_t ResultGroups::FolderOf(const MemberLineParts& line) {
  if (line.folder >= folderOfDirectory_.size()) folderOfDirectory_.resize(size_t{line.folder} + 1, 0);
  uint32_t& known = folderOfDirectory_[line.folder];
  if (known == 0) {
    folderTexts_.append(line.folderPath);
    folderStarts_.push_back(folderTexts_.size());
    // After the push the table's size less one is the folder's number plus 1: the first folder
    // gives 2 - 1 = 1, stored as 1 and returned as 0.
    known = static_cast<uint32_t>(folderStarts_.size() - 1);
  }
  return known - 1;
}

void ResultGroups::EndAdding() {
  folderOfDirectory_ = {};
  members_.shrink_to_fit();
  names_.shrink_to_fit();
}

std::shared_ptr<ResultGroups> ResultGroups::FirstGroups(size_t count) const {
  auto first = std::make_shared<ResultGroups>();
  const size_t members = groupStarts_[count];
  first->members_.assign(members_.begin(), members_.begin() + static_cast<std::ptrdiff_t>(members));
  first->groupStarts_.assign(groupStarts_.begin(), groupStarts_.begin() + static_cast<std::ptrdiff_t>(count + 1));
  // Names and folders are copied whole because the members keep their offsets and folder numbers.
  first->names_ = names_;
  first->folderTexts_ = folderTexts_;
  first->folderStarts_ = folderStarts_;
  first->keyStarts_.assign(keyStarts_.begin(), keyStarts_.begin() + static_cast<std::ptrdiff_t>(count + 1));
  first->keys_ = keys_.substr(0, first->keyStarts_.back());
  return first;
}

void ResultGroupsRecorder::Begin(bool repeats) {
  repeats_ = repeats && lastWhole_ != nullptr;
  repeated_ = 0;
  adding_ = std::make_shared<ResultGroups>();
}

void ResultGroupsRecorder::End(bool whole) {
  if (!adding_) return;  // no report began
  adding_->EndAdding();
  std::shared_ptr<const ResultGroups> groups = std::exchange(adding_, nullptr);
  // With 5 of 8 groups repeated, a new table of the first 5 is made; with all 8, the old table is
  // shared.
  if (repeats_) groups = repeated_ >= lastWhole_->GroupCount() ? lastWhole_ : lastWhole_->FirstGroups(repeated_);
  repeats_ = false;
  // A stopped search leaves the last whole table in place for a later repeat.
  if (whole) lastWhole_ = groups;
  ended_ = Report{std::move(groups), whole};
}

std::optional<ResultGroupsRecorder::Report> ResultGroupsRecorder::TakeReport() { return std::exchange(ended_, {}); }

}  // namespace zwirnel
