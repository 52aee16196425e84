#include "name_matching.h"

#include <string>

#include "member_lines.h"
#include "name_groups.h"

namespace zwirnel {

namespace {

void ReportGroup(const NameGroups::Group& group, MemberLines& lines, SearchView& view) {
  view.AppendLog(" ");
  view.AppendLog("<--------- Gleichnamige Dateien gefunden.");
  for (uint32_t number = 0; number < group.size; ++number) {
    const MemberLines::Line line = lines.Next();
    view.GroupMember(number, group.size, line.path);
    view.AppendLog(line.text);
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
  MemberLines lines(files, groups);
  const bool showsStatus = view.ShowsStatus();
  std::string statusText;
  for (const NameGroups::Group& group : groups.Groups()) {
    if (showsStatus) {
      statusText.assign("Datei: ").append(files.Name(groups.First(group)));
      view.SetStatus(0, statusText);
    }
    if (group.size > 1) {
      ReportGroup(group, lines, view);
      found = true;
    }
    progress.Advance(entriesLeft - 1);
    entriesLeft -= group.size;
  }
  return found;
}

}  // namespace zwirnel
