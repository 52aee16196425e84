#pragma once

#include "file_list.h"
#include "name_groups.h"
#include "progress_display.h"
#include "search_view.h"

namespace zwirnel {

// Reports every group of files in the list whose names have the same
// matching key: a header, then the group's paths numbered from 0 in list
// order; groups in the order of their first member. Shows each pass's name
// in status field 0 and advances the progress as the pairwise walk would.
// True when at least one group was found. With repeats (the view shows the
// report of the search before, whose groups these are), each group of more
// than one comes to the view as RepeatGroup instead of its lines (the view
// offers RepeatsReports). Asks the view's abilities once, as it begins.
bool ReportSameNames(const FileList& files, const NameGroups& groups, SearchView& view, ProgressDisplay& progress,
                     bool repeats = false);

}  // namespace zwirnel
