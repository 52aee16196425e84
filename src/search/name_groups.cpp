#include "name_groups.h"

#include <string>

#include "stage/text.h"
#include "string_index.h"

namespace zwirnel {

NameGroups::NameGroups(const FileList& files) : next_(files.Count(), 0) {
  StringArena loweredNames;
  LargeVector<std::string_view> groupNames;
  StringIndex groupOfName(groupNames);
  std::string lowered;
  for (uint32_t entry = 0; entry < files.Count(); ++entry) {
    lowered.clear();
    AppendLowerGerman(files.Name(entry), lowered);
    const auto [group, isNew] = groupOfName.FindOrInsert(lowered, static_cast<uint32_t>(groups_.size()));
    if (isNew) {
      groupNames.push_back(loweredNames.Store(lowered));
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
