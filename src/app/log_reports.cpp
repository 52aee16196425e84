/*
 * Records where each group's member lines lie while a report is written to the log, and answers
 * lookups from that. A report runs from Begin through its lines to End; a repeated one only counts
 * its groups, and End copies them in one go. Since lines are only added at the end, groups_ stays
 * sorted by line, which the binary searches rely on.
 */
#include "log_reports.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace zwirnel {

namespace {

// A group's lines begin with a blank line and a header.
constexpr int kHeaderLines = 2;

}  // namespace

void LogReports::Add(std::string_view line) { log_.Add(line); }

bool LogReports::Begin(bool sameAsLastWhole) {
  log_.BeginBlock();
  log_.ForgetPartKeys();
  firstGroup_ = groups_.size();
  repeated_ = 0;
  repeating_.reset();
  // Any edit since that report ended rules out the repeat, as its lines may no longer be what was
  // added.
  if (sameAsLastWhole && lastWhole_ && lastWhole_->edits == log_.Edits()) repeating_ = lastWhole_;
  return repeating_.has_value();
}

// A member's line is its number, ": " and its path, so the line shows as it
// is exactly when the path does: the shown line is not looked at again.
void LogReports::AddMember(const MemberLine& member) {
  // Member 0 opens a group. Count() is read before the line is added, so it is the number that
  // line will get; afterwards the line is Count() - 1.
  if (member.number == 0) groups_.push_back({log_.Count(), static_cast<int>(member.groupSize)});
  if (log_.Add(member.text)) return;
  exactPaths_.emplace(log_.Count() - 1, member.path);
}

void LogReports::AddMember(uint32_t number, uint32_t groupSize, const MemberLineParts& line) {
  if (number == 0) groups_.push_back({log_.Count(), static_cast<int>(groupSize)});
  if (log_.AddJoined(line.head, line.folder, line.folderPath, line.name)) return;
  exactPaths_.emplace(log_.Count() - 1, std::string(line.folderPath).append(line.name));
}

void LogReports::End(bool wholeSearch) {
  // The copy comes first, so that the report noted below includes the copied groups. A search that
  // was not whole leaves lastWhole_ as it was, still there to be repeated.
  if (repeating_) CopyGroups(std::min(repeated_, repeating_->groups));
  repeating_.reset();
  if (wholeSearch) lastWhole_ = Report{firstGroup_, groups_.size() - firstGroup_, log_.Edits()};
}

void LogReports::CopyGroups(size_t count) {
  if (count == 0) return;
  const int from = groups_[repeating_->firstGroup].firstLine - kHeaderLines;
  const Group last = groups_[repeating_->firstGroup + count - 1];
  const int end = last.firstLine + last.size;
  const int shift = log_.Count() - from;
  std::vector<std::pair<int, std::string>> exact(exactPaths_.lower_bound(from), exactPaths_.lower_bound(end));
  log_.AddCopies(from, end - from);
  groups_.reserve(groups_.size() + count);
  for (size_t group = repeating_->firstGroup; group < repeating_->firstGroup + count; ++group) {
    groups_.push_back({groups_[group].firstLine + shift, groups_[group].size});
  }
  for (auto& [line, path] : exact) exactPaths_.emplace_hint(exactPaths_.end(), line + shift, std::move(path));
}

std::optional<LogReports::Group> LogReports::GroupOfLine(int line) const {
  const auto after = std::upper_bound(groups_.begin(), groups_.end(), line,
                                      [](int wanted, const Group& group) { return wanted < group.firstLine; });
  if (after == groups_.begin() || line >= std::prev(after)->firstLine + std::prev(after)->size) return std::nullopt;
  return *std::prev(after);
}

// Only groups from firstGroup_ on are searched. A report being repeated has none here until End
// copies them.
std::optional<size_t> LogReports::GroupInLastReport(int firstLine) const {
  const auto first = groups_.begin() + static_cast<std::ptrdiff_t>(firstGroup_);
  const auto found = std::lower_bound(first, groups_.end(), firstLine,
                                      [](const Group& group, int wanted) { return group.firstLine < wanted; });
  if (found == groups_.end() || found->firstLine != firstLine) return std::nullopt;
  return static_cast<size_t>(found - first);
}

std::optional<int> LogReports::LineInLastReport(size_t group, uint32_t member) const {
  if (firstGroup_ + group >= groups_.size()) return std::nullopt;
  const Group& found = groups_[firstGroup_ + group];
  if (member >= static_cast<uint32_t>(found.size)) return std::nullopt;
  return found.firstLine + static_cast<int>(member);
}

// Null when the line shows its path as it is, or is no member line.
const std::string* LogReports::ExactPath(int line) const {
  const auto exact = exactPaths_.find(line);
  return exact != exactPaths_.end() ? &exact->second : nullptr;
}

}  // namespace zwirnel
