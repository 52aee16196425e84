#pragma once

#include <cstddef>
#include <string>

#include "search/result_details.h"
#include "search/result_groups.h"
#include "search/result_order.h"

namespace zwirnel {

// The columns of the results window's table.
enum class ResultColumn { kName, kFolder, kSize, kChanged, kContent };
inline constexpr int kResultColumns = 5;
// Their captions, as a screen reader reads them too.
const char* ResultColumnCaption(ResultColumn column);

// The texts the results window shows, Qt aside. A group's row gives its
// name (as the log shows its first member's) and how many files it holds,
// its members' bytes and those of its copies beyond the first, and what a
// comparison found; a member's row its number and name, its folder as the
// log shows them, its size and time of change as the log's tooltip gives
// them ("–" for a file gone or not to be looked at, "…" before it was
// looked at) and its content: "gleich wie 2" naming the first other
// member with the same bytes, "eigener Inhalt", or "nicht lesbar".
std::string GroupCell(const ResultGroups& groups, const ResultDetails& details, size_t group, ResultColumn column);
std::string MemberCell(const ResultGroups& groups, const ResultDetails& details, size_t group, size_t number,
                       ResultColumn column);

// The summary line: "377.880 Gruppen, 1.298.117 Dateien, 4,2 GB in
// weiteren Exemplaren"; with a filter, the groups and files shown of all
// ("12 von 377.880 Gruppen").
std::string ResultSummary(const ResultTotals& shown, const ResultTotals& all, bool filtered);
// "1 Datei", "2.048 Dateien".
std::string FileCount(size_t count);
// What is chosen: "ausgew\u00E4hlt: 2 Dateien, 110 Bytes".
std::string ChosenSummary(size_t files, int64_t bytes);

}  // namespace zwirnel
