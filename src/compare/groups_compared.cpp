#include "groups_compared.h"

#include "content_classes.h"
#include "platform/files/exceptions.h"
#include "platform/files/held_folders.h"
#include "platform/files/path_folders.h"

namespace zwirnel {

namespace {

GroupClasses Compare(const std::vector<FilePlace>& places, const std::function<bool()>& stopRequested) {
  GroupClasses group;
  try {
    group.classes = ContentClassesAt(places, stopRequested);
  } catch (...) {
    group.failure = std::current_exception();
  }
  return group;
}

// Where the run of whole groups from firstGroup (whose first member is
// paths[first]) ends, so that its members lie in no more folders than can
// be held; at least one group is taken.
size_t EndOfGroupsInFewFolders(const std::vector<std::string>& paths, const std::vector<size_t>& sizes,
                               size_t firstGroup, size_t first) {
  const size_t fewFolders = EndOfRunInFewFolders(paths, first, HeldFolders::kMostHeld / 2);
  size_t end = first + sizes[firstGroup];
  for (size_t group = firstGroup + 1; group < sizes.size() && end + sizes[group] <= fewFolders; ++group) {
    end += sizes[group];
  }
  return end;
}

// The members of the groups from firstGroup that count members in all, each
// at its place.
std::vector<std::vector<FilePlace>> MembersAtTheirPlaces(const HeldFolders& folders, const std::vector<size_t>& sizes,
                                                         size_t firstGroup, size_t count) {
  std::vector<std::vector<FilePlace>> members;
  for (size_t group = firstGroup, member = 0; member < count; member += sizes[group++]) {
    members.emplace_back();
    for (size_t at = member; at < member + sizes[group]; ++at) members.back().push_back(folders.Place(at));
  }
  return members;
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
  std::vector<GroupClasses> compared;
  compared.reserve(sizes.size());
  for (size_t first = 0; compared.size() < sizes.size();) {
    const size_t firstGroup = compared.size();
    const size_t end = EndOfGroupsInFewFolders(paths, sizes, firstGroup, first);
    const std::vector<std::string> run(paths.begin() + static_cast<std::ptrdiff_t>(first),
                                       paths.begin() + static_cast<std::ptrdiff_t>(end));
    const HeldFolders folders(run, looks);  // held while the groups are compared
    const std::vector<std::vector<FilePlace>> members = MembersAtTheirPlaces(folders, sizes, firstGroup, run.size());
    compared.resize(firstGroup + members.size());
    looks.Run(members.size(),
              [&](size_t group) { compared[firstGroup + group] = Compare(members[group], stopRequested); });
    for (size_t group = 0; group < members.size(); ++group) {
      if (RefusedADescriptor(compared[firstGroup + group]))
        compared[firstGroup + group] = Compare(members[group], stopRequested);
    }
    first = end;
  }
  return compared;
}

}  // namespace zwirnel
