#include "name_groups.h"

#include "stage/text.h"

namespace zwirnel {

void NameGroups::Add(std::string_view name) {
  key_.clear();
  AppendMatchingKey(name, key_);
  const auto [group, isNew] = groupOfKey_.FindOrInsert(key_, static_cast<uint32_t>(groups_.size()));
  if (isNew) {
    keys_.push_back(storedKeys_.Store(key_));
    groups_.push_back({0, 0});
  }
  ++groups_[group].size;
  groupOf_.push_back(group);
}

// The members are placed by counting: each group's place begins where the
// groups before it end, and each entry goes to its group's next place.
void NameGroups::Finish() {
  groupOfKey_.Clear();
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
