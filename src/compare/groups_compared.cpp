#include "groups_compared.h"

#include <algorithm>
#include <iterator>

#include "content_classes.h"
#include "facts/batch_folders.h"
#include "facts/path_folders.h"
#include "platform/files/exceptions.h"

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
  const size_t fewFolders = EndOfRunInFewFolders(paths, first, BatchFolders::kMostHeld / 2);
  size_t end = first + sizes[firstGroup];
  for (size_t group = firstGroup + 1; group < sizes.size() && end + sizes[group] <= fewFolders; ++group) {
    end += sizes[group];
  }
  return end;
}

// The members of the groups from firstGroup that count members in all, each
// at the place placeOf gives it.
std::vector<std::vector<FilePlace>> MembersAtTheirPlaces(const std::function<FilePlace(size_t)>& placeOf,
                                                         const std::vector<size_t>& sizes, size_t firstGroup,
                                                         size_t count) {
  std::vector<std::vector<FilePlace>> members;
  for (size_t group = firstGroup, member = 0; member < count; member += sizes[group++]) {
    members.emplace_back();
    for (size_t at = member; at < member + sizes[group]; ++at) members.back().push_back(placeOf(at));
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

// Compares again alone, along their members' paths, the groups that were
// refused a descriptor while others were compared at once, and all of them
// when the work was to stop before any was compared.
void CompareRefusedAgainAlone(std::vector<GroupClasses>& compared,
                              const std::vector<std::vector<FilePlace>>& alongTheirPaths, bool stopped,
                              const std::function<bool()>& stopRequested) {
  for (size_t group = 0; group < compared.size(); ++group) {
    if (stopped || RefusedADescriptor(compared[group])) {
      compared[group] = Compare(alongTheirPaths[group], stopRequested);
    }
  }
}

// Compares the groups from firstGroup whose members run holds, each member
// reached from its folder while the folders are held. A group refused a
// descriptor is compared again alone once they are let go of, along its
// members' paths, so that holding them never costs a comparison. Once the
// work is to stop, no folder is opened.
std::vector<GroupClasses> CompareRun(BatchLooks& looks, const std::vector<std::string>& run,
                                     const std::vector<size_t>& sizes, size_t firstGroup,
                                     const std::function<bool()>& stopRequested) {
  const std::vector<std::vector<FilePlace>> alongTheirPaths =
      MembersAtTheirPlaces([&](size_t at) { return AlongThePath(run[at]); }, sizes, firstGroup, run.size());
  std::vector<GroupClasses> compared(alongTheirPaths.size());
  const bool stopped = stopRequested && stopRequested();
  if (!stopped) {
    const BatchFolders folders(run, looks);
    const std::vector<std::vector<FilePlace>> members =
        MembersAtTheirPlaces([&](size_t at) { return folders.Place(at); }, sizes, firstGroup, run.size());
    looks.Run(members.size(), [&](size_t group) { compared[group] = Compare(members[group], stopRequested); });
  }
  CompareRefusedAgainAlone(compared, alongTheirPaths, stopped, stopRequested);
  return compared;
}

// Compares the groups from firstGroup on, each member reached along its
// path: where looks are quick, walking a path costs the system less than
// opening its folders, and all the groups are shared out at once.
std::vector<GroupClasses> CompareAlongThePaths(BatchLooks& looks, const std::vector<std::string>& paths,
                                               const std::vector<size_t>& sizes, size_t firstGroup, size_t first,
                                               const std::function<bool()>& stopRequested) {
  const std::vector<std::vector<FilePlace>> alongTheirPaths = MembersAtTheirPlaces(
      [&](size_t at) { return AlongThePath(paths[first + at]); }, sizes, firstGroup, paths.size() - first);
  std::vector<GroupClasses> compared(alongTheirPaths.size());
  looks.Run(compared.size(), [&](size_t group) { compared[group] = Compare(alongTheirPaths[group], stopRequested); });
  CompareRefusedAgainAlone(compared, alongTheirPaths, false, stopRequested);
  return compared;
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
    if (looks.LooksQuick()) {
      std::vector<GroupClasses> rest = CompareAlongThePaths(looks, paths, sizes, compared.size(), first, stopRequested);
      std::move(rest.begin(), rest.end(), std::back_inserter(compared));
      break;
    }
    const size_t end = EndOfGroupsInFewFolders(paths, sizes, compared.size(), first);
    const std::vector<std::string> run(paths.begin() + static_cast<std::ptrdiff_t>(first),
                                       paths.begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<GroupClasses> ofRun = CompareRun(looks, run, sizes, compared.size(), stopRequested);
    std::move(ofRun.begin(), ofRun.end(), std::back_inserter(compared));
    first = end;
  }
  return compared;
}

}  // namespace zwirnel
