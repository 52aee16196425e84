#include "name_groups.h"

#include <utility>

#include "matching/matching_key.h"

namespace zwirnel {

void NameGroups::Add(std::string_view name) {
  if (waitingCount_ == kMostWaiting) GroupOldestWaiting();
  ++waitingCount_;
  WaitingKey& added = Waiting(0);
  added.key.clear();
  AppendMatchingKey(name, added.key);
  added.hash = StringIndex::HashOf(added.key);
  groupOfKey_.FetchSlot(added.hash);
  if (waitingCount_ > kStringStage) groupOfKey_.FetchString(Waiting(kStringStage).hash);
}

void NameGroups::GroupOldestWaiting() {
  const WaitingKey& oldest = waiting_[firstWaiting_];
  const auto [group, isNew] = groupOfKey_.FindOrInsert(oldest.key, oldest.hash, static_cast<uint32_t>(groups_.size()));
  if (isNew) groups_.push_back({0, 0});
  if (told_) TellIfMember(group, isNew, static_cast<uint32_t>(groupOf_.size()));
  groupOf_.push_back(group);
  firstWaiting_ = (firstWaiting_ + 1) % kMostWaiting;
  --waitingCount_;
}

void NameGroups::TellMembers(std::function<bool(uint32_t entry)> told) {
  told_ = std::move(told);
  if (!told_) LargeVector<uint32_t>().swap(firstUntold_);
}

// A group made before members were told has no first entry kept: of its
// entries, those grouped from then on are told.
void NameGroups::TellIfMember(uint32_t group, bool isNew, uint32_t entry) {
  if (isNew) {
    firstUntold_.resize(groups_.size(), kToldAlready);
    firstUntold_[group] = entry;
    return;
  }
  if (group >= firstUntold_.size()) firstUntold_.resize(groups_.size(), kToldAlready);
  const uint32_t first = std::exchange(firstUntold_[group], kToldAlready);
  if (first != kToldAlready) Tell(first);
  if (told_) Tell(entry);
}

void NameGroups::Tell(uint32_t entry) {
  if (!told_(entry)) TellMembers({});
}

// The members are placed by counting: each group's place begins where the
// groups before it end, and each entry goes to its group's next place. The
// sizes are counted here too, in one pass, rather than in between look-ups
// while the scan runs, where each count waited on memory.
void NameGroups::Finish() {
  TellMembers({});
  while (waitingCount_ > 0) GroupOldestWaiting();
  groupOfKey_.Clear();
  for (const uint32_t group : groupOf_) ++groups_[group].size;
  uint32_t start = 0;
  for (Group& group : groups_) {
    group.start = start;
    start += group.size;
  }
  members_.assign(groupOf_.size(), 0);
  LargeVector<uint32_t> placed(groups_.size(), 0);
  for (uint32_t entry = 0; entry < groupOf_.size(); ++entry) {
    const uint32_t group = groupOf_[entry];
    members_[groups_[group].start + placed[group]++] = entry;
  }
  LargeVector<uint32_t>().swap(groupOf_);
}

}  // namespace zwirnel
