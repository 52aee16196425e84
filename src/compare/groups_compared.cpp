#include "groups_compared.h"

#include "content_classes.h"
#include "platform/files/exceptions.h"

namespace zwirnel {

namespace {

GroupClasses Compare(const std::vector<std::string>& paths, const std::function<bool()>& stopRequested) {
  GroupClasses group;
  try {
    group.classes = ContentClasses(paths, stopRequested);
  } catch (...) {
    group.failure = std::current_exception();
  }
  return group;
}

bool RefusedADescriptor(const GroupClasses& group) {
  if (!group.failure) return false;
  try {
    std::rethrow_exception(group.failure);
  } catch (const ResourcesExhausted&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

const std::vector<std::optional<uint32_t>>& GroupClasses::Classes() const {
  if (failure) std::rethrow_exception(failure);
  return classes;
}

std::vector<GroupClasses> CompareGroups(BatchLooks& looks, const std::vector<std::string>& paths,
                                        const std::vector<size_t>& sizes, const std::function<bool()>& stopRequested) {
  std::vector<std::vector<std::string>> members(sizes.size());
  size_t first = 0;
  for (size_t group = 0; group < sizes.size(); ++group) {
    members[group].assign(paths.begin() + static_cast<std::ptrdiff_t>(first),
                          paths.begin() + static_cast<std::ptrdiff_t>(first + sizes[group]));
    first += sizes[group];
  }
  std::vector<GroupClasses> compared(sizes.size());
  looks.Run(sizes.size(), [&](size_t group) { compared[group] = Compare(members[group], stopRequested); });
  for (size_t group = 0; group < sizes.size(); ++group) {
    if (RefusedADescriptor(compared[group])) compared[group] = Compare(members[group], stopRequested);
  }
  return compared;
}

}  // namespace zwirnel
