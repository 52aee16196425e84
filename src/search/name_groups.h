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
//
// The members of all groups stand in one array, group after group, so that
// a walk over them reads memory in order rather than from link to link.
class NameGroups {
 public:
  struct Group {
    uint32_t start;  // where the group's members begin in Members()
    uint32_t size;
  };

  explicit NameGroups(const FileList& files);

  const LargeVector<Group>& Groups() const { return groups_; }

  // The file-list entries of every group, group after group.
  const LargeVector<uint32_t>& Members() const { return members_; }

  // The first member of a group.
  uint32_t First(const Group& group) const { return members_[group.start]; }

 private:
  LargeVector<Group> groups_;
  LargeVector<uint32_t> members_;
};

}  // namespace zwirnel
