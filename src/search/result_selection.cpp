/*
 * Keeps one flag per member, numbered as in ResultGroups. Choosing goes through Set, which turns
 * down members without known facts, so the rules need not check for that themselves. Apply and
 * ChooseBelow change only the groups in shown; choices in groups filtered out stay and still count
 * in Members and Bytes.
 */
#include "result_selection.h"

#include <optional>

namespace zwirnel {

namespace {

bool Choosable(const ResultDetails& details, size_t member) { return details.Facts(member).has_value(); }

int Compare(const timespec& a, const timespec& b) {
  if (a.tv_sec != b.tv_sec) return a.tv_sec < b.tv_sec ? -1 : 1;
  // Nanoseconds decide within the same second, so two changes in one second are still told apart.
  if (a.tv_nsec != b.tv_nsec) return a.tv_nsec < b.tv_nsec ? -1 : 1;
  return 0;
}

// Whether candidate is to be kept rather than kept, by the rule.
bool KeepsRather(SelectionRule rule, const FileFacts& candidate, const FileFacts& kept) {
  switch (rule) {
    // The comparisons are strict, so an equal candidate does not displace the one kept and the
    // lowest number wins.
    case SelectionRule::kAllButNewest: return Compare(candidate.modified, kept.modified) > 0;
    case SelectionRule::kAllButOldest: return Compare(candidate.modified, kept.modified) < 0;
    case SelectionRule::kAllButLargest: return candidate.size > kept.size;
    // For kAllButFirst nothing displaces the first member with known facts.
    default: return false;
  }
}

}  // namespace

void ResultSelection::Set(const ResultDetails& details, size_t member, bool chosen) {
  chosen_[member] = chosen && Choosable(details, member);
}

void ResultSelection::Apply(SelectionRule rule, const ResultGroups& groups, const ResultDetails& details,
                            const std::vector<uint32_t>& shown) {
  for (const uint32_t group : shown) {
    const size_t first = groups.FirstMember(group);
    const size_t end = first + groups.GroupSize(group);
    switch (rule) {
      case SelectionRule::kInvert:
        for (size_t member = first; member < end; ++member) Set(details, member, !chosen_[member]);
        break;
      case SelectionRule::kNone:
        for (size_t member = first; member < end; ++member) chosen_[member] = false;
        break;
      default: ApplyKeepingOne(rule, groups, details, group);
    }
  }
}

void ResultSelection::ApplyKeepingOne(SelectionRule rule, const ResultGroups& groups, const ResultDetails& details,
                                      size_t group) {
  const size_t first = groups.FirstMember(group);
  const size_t end = first + groups.GroupSize(group);
  std::optional<size_t> kept;
  for (size_t member = first; member < end; ++member) {
    const std::optional<FileFacts> facts = details.Facts(member);
    // Only members with facts become kept, so looking up the facts of kept always finds some.
    if (facts && (!kept || KeepsRather(rule, *facts, *details.Facts(*kept)))) kept = member;
  }
  // With sizes 10, 30, 30 and kAllButLargest, member 1 is kept and 0 and 2 are chosen. If no
  // member has facts, kept is empty and differs from every number, but Set then refuses them all.
  for (size_t member = first; member < end; ++member) Set(details, member, member != kept);
}

void ResultSelection::ChooseBelow(const std::string& folder, const ResultGroups& groups, const ResultDetails& details,
                                  const std::vector<uint32_t>& shown) {
  // The closing "/" keeps "/a/b" from also taking "/a/bc/".
  const std::string below = folder.ends_with('/') ? folder : folder + "/";
  for (const uint32_t group : shown) {
    const size_t first = groups.FirstMember(group);
    for (size_t member = first; member < first + groups.GroupSize(group); ++member) {
      Set(details, member, groups.FolderPath(member).starts_with(below));
    }
  }
}

std::vector<size_t> ResultSelection::Members() const {
  std::vector<size_t> members;
  for (size_t member = 0; member < chosen_.size(); ++member) {
    if (chosen_[member]) members.push_back(member);
  }
  return members;
}

int64_t ResultSelection::Bytes(const ResultDetails& details) const {
  int64_t bytes = 0;
  // A member marked gone after it was chosen is still listed, so missing facts are replaced by an
  // empty FileFacts.
  for (const size_t member : Members()) bytes += details.Facts(member).value_or(FileFacts{}).size;
  return bytes;
}

}  // namespace zwirnel
