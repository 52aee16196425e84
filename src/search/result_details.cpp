/*
 * Keeps facts and content classes in arrays indexed by member number, and sums or compares sizes
 * over a group's range of members. A state beside the facts tells a real entry from a placeholder,
 * so the size methods test it before they read a size.
 */
#include "result_details.h"

#include <algorithm>

namespace zwirnel {

std::optional<FileFacts> ResultDetails::Facts(size_t member) const {
  if (factsState_[member] != FactsState::kKnown) return std::nullopt;
  return facts_[member];
}

void ResultDetails::SetFacts(size_t member, const std::optional<FileFacts>& facts) {
  factsState_[member] = facts ? FactsState::kKnown : FactsState::kGone;
  facts_[member] = facts.value_or(FileFacts{});
}

void ResultDetails::SetContent(size_t member, std::optional<uint32_t> content) {
  // Classes share one signed field with the markers below zero, so a class must fit in an int32_t.
  content_[member] = content ? static_cast<int32_t>(*content) : kUnreadable;
}

int64_t ResultDetails::GroupBytes(const ResultGroups& groups, size_t group) const {
  int64_t bytes = 0;
  const size_t first = groups.FirstMember(group);
  for (size_t member = first; member < first + groups.GroupSize(group); ++member) {
    if (factsState_[member] == FactsState::kKnown) bytes += facts_[member].size;
  }
  return bytes;
}

int64_t ResultDetails::CopyBytes(const ResultGroups& groups, size_t group) const {
  const size_t first = groups.FirstMember(group);
  const size_t end = first + groups.GroupSize(group);
  for (size_t member = first; member < end; ++member) {
    // With sizes unknown, 10, 20 and 30, the first known member is the 10, so the result is 60 -
    // 10 = 50.
    if (factsState_[member] == FactsState::kKnown) return GroupBytes(groups, group) - facts_[member].size;
  }
  return 0;
}

int64_t ResultDetails::LargestMember(const ResultGroups& groups, size_t group) const {
  int64_t largest = -1;
  const size_t first = groups.FirstMember(group);
  for (size_t member = first; member < first + groups.GroupSize(group); ++member) {
    if (factsState_[member] == FactsState::kKnown) largest = std::max(largest, facts_[member].size);
  }
  return largest;
}

}  // namespace zwirnel
