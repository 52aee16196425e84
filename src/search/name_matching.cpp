#include "name_matching.h"

#include <optional>
#include <string>

#include "member_lines.h"
#include "name_groups.h"

namespace zwirnel {

namespace {

// A view that would not repaint now is asked again only so many groups on:
// the answer costs a look at the clock, and a tree of files with names of
// their own makes a group of each. A view that would repaint is asked at
// the next group again.
constexpr uint32_t kGroupsBeforeAskingAgain = 64;

void ReportGroup(const NameGroups::Group& group, std::optional<MemberLines>& lines, SearchView& view,
                 const ViewAbilities& abilities) {
  if (!lines) {
    abilities.repeats->RepeatGroup();
    return;
  }
  view.AppendLog(" ");
  view.AppendLog("<--------- Gleichnamige Dateien gefunden.");
  for (uint32_t number = 0; number < group.size; ++number) {
    if (abilities.memberParts != nullptr) {
      abilities.memberParts->AppendMember(number, group.size, lines->NextInParts());
      continue;
    }
    const MemberLines::Line line = lines->Next();
    if (abilities.memberLines == nullptr) {
      view.AppendLog(line.text);
    } else {
      abilities.memberLines->AppendMember(
          {.number = number, .groupSize = group.size, .path = line.path, .text = line.text});
    }
  }
}

// Status field 0 names the group's first file.
void ShowGroup(const FileList& files, const NameGroups& groups, const NameGroups::Group& group, std::string& statusText,
               SearchView& view) {
  statusText.assign("Datei: ").append(files.Name(groups.First(group)));
  view.SetStatus(0, statusText);
}

}  // namespace

// The pairwise walk compares the first entry left with every later one, one
// progress step each, and then removes the first entry together with every
// entry of the same name. So the passes follow the groups in the order of
// their first member, and a pass costs (entries left - 1) steps.
bool ReportSameNames(const FileList& files, const NameGroups& groups, SearchView& view, ProgressDisplay& progress,
                     bool repeats) {
  bool found = false;
  uint64_t entriesLeft = files.Count();
  const ViewAbilities abilities = view.Abilities();
  std::optional<MemberLines> lines;  // none where the view repeats the report
  if (!repeats) {
    lines.emplace(files, groups,
                  abilities.memberParts != nullptr ? MemberLines::Made::kInParts : MemberLines::Made::kWhole);
  }
  const bool showsStatus = abilities.showsStatus;
  std::string statusText;
  const NameGroups::Group* notShown = nullptr;  // the last group, where its text was not set
  uint32_t groupsUntilAsked = 0;
  for (const NameGroups::Group& group : groups.Groups()) {
    const bool shown = groupsUntilAsked == 0 && abilities.RefreshWouldRepaint();
    if (groupsUntilAsked > 0) {
      --groupsUntilAsked;
    } else if (!shown) {
      groupsUntilAsked = kGroupsBeforeAskingAgain - 1;
    }
    if (showsStatus && shown) ShowGroup(files, groups, group, statusText, view);
    if (group.size > 1) {
      ReportGroup(group, lines, view, abilities);
      found = true;
    }
    if (shown) {
      progress.Advance(entriesLeft - 1);
    } else {
      progress.AdvanceQuietly(entriesLeft - 1);
    }
    notShown = shown ? nullptr : &group;
    entriesLeft -= group.size;
  }
  if (notShown == nullptr) return found;
  if (showsStatus) ShowGroup(files, groups, *notShown, statusText, view);
  progress.ShowMark();
  return found;
}

}  // namespace zwirnel
