#include "name_groups.h"

#include <string>

#include "stage/text.h"
#include "string_index.h"

namespace zwirnel {

NameGroups::NameGroups(const FileList& files) : next_(files.Count(), 0) {
  StringArena storedKeys;
  LargeVector<std::string_view> groupNames;
  StringIndex groupOfName(groupNames);
  std::string key;
  for (uint32_t entry = 0; entry < files.Count(); ++entry) {
    key.clear();
    AppendMatchingKey(files.Name(entry), key);
    const auto [group, isNew] = groupOfName.FindOrInsert(key, static_cast<uint32_t>(groups_.size()));
    if (isNew) {
      groupNames.push_back(storedKeys.Store(key));
      groups_.push_back({entry, entry, 1});
      continue;
    }
    Group& found = groups_[group];
    next_[found.last] = entry;
    found.last = entry;
    ++found.size;
  }
}

}  // namespace zwirnel
