#include "name_matching.h"

#include <string>

#include "name_groups.h"

namespace zwirnel {

namespace {

// How far ahead in the members the report asks for an entry, and for its
// pieces.
constexpr size_t kEntryDistance = 16;
constexpr size_t kPiecesDistance = 8;

void ReportGroup(const FileList& files, const NameGroups& groups, const NameGroups::Group& group, SearchView& view) {
  view.AppendLog(" ");
  view.AppendLog("<--------- Gleichnamige Dateien gefunden.");
  const LargeVector<uint32_t>& members = groups.Members();
  std::string line;
  for (uint32_t number = 0; number < group.size; ++number) {
    const size_t at = group.start + number;
    if (at + kEntryDistance < members.size()) files.PrefetchEntry(members[at + kEntryDistance]);
    if (at + kPiecesDistance < members.size()) files.PrefetchPieces(members[at + kPiecesDistance]);
    const uint32_t member = members[at];
    line.assign(std::to_string(number)).append(": ");
    const size_t pathStart = line.size();
    files.AppendPath(member, line);
    view.GroupMember(number, group.size, std::string_view(line).substr(pathStart));
    view.AppendLog(line);
  }
}

}  // namespace

// The pairwise walk compares the first entry left with every later one, one
// progress step each, and then removes the first entry together with every
// entry of the same name. So the passes follow the groups in the order of
// their first member, and a pass costs (entries left - 1) steps.
bool ReportSameNames(const FileList& files, const NameGroups& groups, SearchView& view, ProgressDisplay& progress) {
  bool found = false;
  uint64_t entriesLeft = files.Count();
  std::string statusText;
  for (const NameGroups::Group& group : groups.Groups()) {
    statusText.assign("Datei: ").append(files.Name(groups.First(group)));
    view.SetStatus(0, statusText);
    if (group.size > 1) {
      ReportGroup(files, groups, group, view);
      found = true;
    }
    progress.Advance(entriesLeft - 1);
    entriesLeft -= group.size;
  }
  return found;
}

}  // namespace zwirnel
