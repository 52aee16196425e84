/*
 * Keeps one search's groups in a single optional slot: Keep overwrites it, and TakeIfMetAgain
 * empties it before checking whether the groups fit the new walk.
 */
#include "groups_memory.h"

#include <utility>

namespace zwirnel {

bool GroupsMemory::HoldsSearchOf(const std::vector<std::string>& sources) const {
  return kept_ && kept_->sources == sources;
}

// The count of files is what a fault elsewhere would change first; groups of
// another count would name entries that are not there.
std::optional<NameGroups> GroupsMemory::TakeIfMetAgain(const std::vector<std::string>& sources, const WalkTrace& trace,
                                                       size_t entries) {
  std::optional<Kept> kept = std::exchange(kept_, std::nullopt);
  // The test for an empty slot comes first, since the others read through kept.
  if (!kept || kept->sources != sources || !trace.onlyRecalled || kept->entered != trace.entered ||
      kept->groups.Members().size() != entries) {
    return std::nullopt;
  }
  ++taken_;
  return std::move(kept->groups);
}

void GroupsMemory::Keep(std::vector<std::string> sources, WalkTrace trace, NameGroups groups) {
  // Of the trace only the identities are kept: onlyRecalled is asked of the later walk, so a
  // search that read its directories afresh can be kept too.
  kept_.emplace(Kept{std::move(sources), std::move(trace.entered), std::move(groups)});
}

size_t GroupsMemory::CostOf(const std::vector<std::string>& sources, const std::vector<DirectoryIdentity>& entered,
                            const NameGroups& groups) {
  // Capacity is counted rather than size, as room to spare takes memory too.
  size_t bytes = groups.BytesHeld() + entered.capacity() * sizeof(DirectoryIdentity);
  for (const std::string& source : sources) bytes += sizeof(std::string) + source.capacity();
  return bytes;
}

size_t GroupsMemory::BytesKept() const { return kept_ ? CostOf(kept_->sources, kept_->entered, kept_->groups) : 0; }

}  // namespace zwirnel
