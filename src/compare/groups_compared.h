#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "facts/batch_looks.h"

namespace zwirnel {

// The content classes of one group among many, as ContentClasses gives
// them, or the failure its comparison raised.
struct GroupClasses {
  std::vector<std::optional<uint32_t>> classes;
  std::exception_ptr failure;

  // The classes; raises the failure when there is one.
  const std::vector<std::optional<uint32_t>>& Classes() const;
};

// Compares the content of many groups, each as ContentClasses does, several
// groups at once where a comparison waits for the file system (looks): on
// a network file system every file costs round trips, and on as many
// threads as there are processors where they are quick (a disk, or files
// the system holds in memory), since reading and hashing then costs
// processor time. paths holds the groups' members one group after another,
// sizes how many each has. Where looks are slow, or not known yet, the
// members' folders are opened and held a run of groups at a time, and each
// member reached from its folder (BatchFolders); where the looks before
// were quick, each member is reached along its path. A group refused a
// descriptor while others were compared at once is compared again alone,
// so that comparing at once never fails where one at a time would not.
std::vector<GroupClasses> CompareGroups(BatchLooks& looks, const std::vector<std::string>& paths,
                                        const std::vector<size_t>& sizes,
                                        const std::function<bool()>& stopRequested = {});

}  // namespace zwirnel
