#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "file_list.h"
#include "platform/huge_page_allocator.h"
#include "string_arena.h"

namespace zwirnel {

// The entries of a file list grouped by name: two entries belong to one
// group when the matching keys of their names are equal. Groups come in the
// order of their first member; members in file-list order.
class NameGroups {
 public:
  struct Group {
    uint32_t first;
    uint32_t last;
    uint32_t size;
  };

  explicit NameGroups(const FileList& files);

  const LargeVector<Group>& Groups() const { return groups_; }

  // The member that follows member in its group.
  uint32_t NextMember(uint32_t member) const { return next_[member]; }

 private:
  LargeVector<Group> groups_;
  LargeVector<uint32_t> next_;
};

}  // namespace zwirnel
