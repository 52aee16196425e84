#include "name_groups.h"

#include <string>

#include "stage/text.h"
#include "string_index.h"

namespace zwirnel {

// Each entry is first given its group's number (groups numbered in the
// order of their first member), then the entries are placed group after
// group by counting, each group's in file-list order.
NameGroups::NameGroups(const FileList& files) : members_(files.Count(), 0) {
  LargeVector<uint32_t> groupOf(files.Count(), 0);
  {
    StringArena storedKeys;
    LargeVector<std::string_view> keys;
    StringIndex groupOfKey(keys);
    std::string key;
    for (uint32_t entry = 0; entry < files.Count(); ++entry) {
      key.clear();
      AppendMatchingKey(files.Name(entry), key);
      const auto [group, isNew] = groupOfKey.FindOrInsert(key, static_cast<uint32_t>(groups_.size()));
      if (isNew) {
        keys.push_back(storedKeys.Store(key));
        groups_.push_back({0, 0});
      }
      ++groups_[group].size;
      groupOf[entry] = group;
    }
  }
  uint32_t start = 0;
  for (Group& group : groups_) {
    group.start = start;
    start += group.size;
  }
  LargeVector<uint32_t> placed(groups_.size(), 0);
  for (uint32_t entry = 0; entry < files.Count(); ++entry) {
    const uint32_t group = groupOf[entry];
    members_[groups_[group].start + placed[group]++] = entry;
  }
}

}  // namespace zwirnel
