/*
 * Turns groups and what is known of their members into the German cell texts and summary lines of
 * a results table. GroupCell and MemberCell choose by column and pass the content column on to
 * GroupContent and MemberContent, which read the comparison's content numbers: equal numbers mean
 * equal bytes, negative ones no usable content. No state is kept, so a text reflects the details
 * at the moment of the call.
 */
#include "results_cells.h"

#include <map>

#include "platform/text/display_text.h"
#include "platform/text/german_format.h"

namespace zwirnel {

namespace {

constexpr char kGone[] = "\u2013";
constexpr char kNotYet[] = "\u2026";

// What a group's comparison found: "2 gleich, 1 eigener Inhalt".
std::string GroupContent(const ResultGroups& groups, const ResultDetails& details, size_t group) {
  if (!details.Compared(groups, group)) return {};
  // Counts members per content number, so that a number held once means content of its own.
  // Contents 4, 4, 7 give "2 gleich, 1 eigener Inhalt"; 4, 4, 7, 7 give "4 gleich", since equal
  // members are added up across different contents.
  std::map<int32_t, size_t> members;
  const size_t first = groups.FirstMember(group);
  for (size_t member = first; member < first + groups.GroupSize(group); ++member) ++members[details.Content(member)];
  size_t same = 0;
  size_t alone = 0;
  size_t unreadable = 0;
  for (const auto& [content, count] : members) {
    if (content < 0) {
      unreadable += count;
    } else if (count > 1) {
      same += count;
    } else {
      ++alone;
    }
  }
  std::string text;
  // Parts with a count of zero are left out, and the comma comes only before a second or later
  // part.
  const auto add = [&text](size_t count, const char* what) {
    if (count > 0) text.append(text.empty() ? "" : ", ").append(std::to_string(count)).append(what);
  };
  add(same, " gleich");
  add(alone, " eigener Inhalt");
  add(unreadable, " nicht lesbar");
  return text;
}

std::string MemberContent(const ResultGroups& groups, const ResultDetails& details, size_t group, size_t number) {
  const size_t first = groups.FirstMember(group);
  const int32_t content = details.Content(first + number);
  if (content == ResultDetails::kNotCompared) return {};
  if (content == ResultDetails::kUnreadable) return "nicht lesbar";
  // Both number and other are places within the group, counted from 0. With contents 5, 8, 5,
  // member 0 reads "gleich wie 2" and member 2 "gleich wie 0".
  for (size_t other = 0; other < groups.GroupSize(group); ++other) {
    if (other != number && details.Content(first + other) == content) return "gleich wie " + std::to_string(other);
  }
  return "eigener Inhalt";
}

}  // namespace

std::string FileCount(size_t count) { return GermanCount(count) + (count == 1 ? " Datei" : " Dateien"); }

const char* ResultColumnCaption(ResultColumn column) {
  switch (column) {
    case ResultColumn::kName: return "Name";
    case ResultColumn::kFolder: return "Ordner";
    case ResultColumn::kSize: return "Gr\u00F6\u00DFe";
    case ResultColumn::kChanged: return "Ge\u00E4ndert";
    case ResultColumn::kContent: return "Inhalt";
  }
  return "";
}

std::string GroupCell(const ResultGroups& groups, const ResultDetails& details, size_t group, ResultColumn column) {
  switch (column) {
    case ResultColumn::kName:
      return DisplayText(groups.Name(groups.FirstMember(group))) + " (" + FileCount(groups.GroupSize(group)) + ")";
    case ResultColumn::kSize:
      return GermanSize(details.GroupBytes(groups, group)) + ", Kopien " + GermanSize(details.CopyBytes(groups, group));
    case ResultColumn::kContent: return GroupContent(groups, details, group);
    // Folder and time of change belong to single members, so a group's row leaves them empty.
    default: return {};
  }
}

std::string MemberCell(const ResultGroups& groups, const ResultDetails& details, size_t group, size_t number,
                       ResultColumn column) {
  const size_t member = groups.FirstMember(group) + number;
  switch (column) {
    case ResultColumn::kName: return std::to_string(number) + ": " + DisplayText(groups.Name(member));
    case ResultColumn::kFolder: return DisplayText(groups.FolderPath(member));
    case ResultColumn::kSize:
    case ResultColumn::kChanged: {
      // Testing FactsKnown first keeps two cases apart: facts not looked up yet give the ellipsis,
      // a look that found nothing gives the dash.
      if (!details.FactsKnown(member)) return kNotYet;
      const std::optional<FileFacts> facts = details.Facts(member);
      if (!facts) return kGone;
      return column == ResultColumn::kSize ? GermanSize(facts->size) : GermanDateTime(facts->modified);
    }
    case ResultColumn::kContent: return MemberContent(groups, details, group, number);
  }
  return {};
}

std::string ResultSummary(const ResultTotals& shown, const ResultTotals& all, bool filtered) {
  const std::string groups =
      filtered ? GermanCount(shown.groups) + " von " + GermanCount(all.groups) : GermanCount(shown.groups);
  const std::string files =
      filtered ? GermanCount(shown.members) + " von " + GermanCount(all.members) : GermanCount(shown.members);
  // The singular is used only without a filter, because "1 von 1 Gruppen" needs the plural after
  // "von". The bytes are those of the shown groups, filtered or not.
  return groups + (all.groups == 1 && !filtered ? " Gruppe, " : " Gruppen, ") + files +
         (all.members == 1 && !filtered ? " Datei, " : " Dateien, ") + GermanSize(shown.copyBytes) +
         " in weiteren Exemplaren";
}

std::string ChosenSummary(size_t files, int64_t bytes) {
  return "ausgew\u00E4hlt: " + FileCount(files) + ", " + GermanSize(bytes);
}

}  // namespace zwirnel
