#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "result_details.h"
#include "result_groups.h"

namespace zwirnel {

// What the groups of a result are sorted by. The first five order groups
// among themselves; the member columns (name, folder, size, time of
// change, content) order the members within each group as well.
enum class ResultSort {
  kFound,    // the report's order
  kName,     // the group's name, as names are matched
  kCount,    // how many files it holds
  kSize,     // the bytes of all its members
  kCopies,   // the bytes of its copies beyond the first
  kFolder,   // its first folder; members by folder
  kChanged,  // its newest member; members by time of change
  kContent,  // how many contents it holds; members by content class
};

// The order of a result's groups: by what and which way. Equal ones keep
// the report's order either way.
struct ResultOrder {
  ResultSort by = ResultSort::kFound;
  bool descending = false;
};

// Which groups a result shows.
struct ResultFilter {
  enum class Content { kAny, kSame, kDifferent };

  // The matching key of a text the group's name holds; empty: any name.
  std::string nameKey;
  // A folder a member lies below, ending in "/"; empty: any folder.
  std::string folder;
  // The size at least one member has, in bytes.
  int64_t leastSize = 0;
  // kSame: compared groups with two members of one content still there;
  // kDifferent: compared groups whose members still there all differ.
  Content content = Content::kAny;

  // The filter for a text typed, as names are matched.
  void SetName(std::string_view text);
  // The filter for a folder typed; a "/" at its end or not.
  void SetFolder(std::string_view path);
};

// The numbers of the groups that pass filter, in order.
std::vector<uint32_t> ShownGroups(const ResultGroups& groups, const ResultDetails& details, const ResultFilter& filter,
                                  ResultOrder order);

// The members of a group in the order shown: the report's, unless the
// order is by a member column.
std::vector<uint32_t> ShownMembers(const ResultGroups& groups, const ResultDetails& details, size_t group,
                                   ResultOrder order);

// What a result shows: its groups, their members and the bytes of their
// copies beyond the first.
struct ResultTotals {
  size_t groups = 0;
  size_t members = 0;
  int64_t copyBytes = 0;
};
ResultTotals TotalsOf(const ResultGroups& groups, const ResultDetails& details, const std::vector<uint32_t>& shown);

}  // namespace zwirnel
