#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/result_details.h"
#include "search/result_groups.h"
#include "search/result_order.h"

namespace zwirnel {

// The form of an export, by the end of its file name.
enum class ExportFormat {
  kJsonLines,  // ".json", ".jsonl": each group's line as zwirnel-report --json writes it
  kCsv,        // ".csv": RFC 4180, a header row, a row a member
  kLogLines,   // anything else: the group's lines as the log shows them
};
ExportFormat ExportFormatOf(const std::string& fileName);

// What an export writes: the groups shown, in the order shown, each with
// its members in the order shown.
struct ExportedGroups {
  const ResultGroups& groups;
  const ResultDetails& details;
  const std::vector<uint32_t>& shown;
  ResultOrder order;
};

// The bytes of an export in its form. Sizes and times not learnt yet are
// looked up now, as zwirnel-report --json looks them up.
std::string ExportText(const ExportedGroups& exported, ExportFormat format);

// Writes the export to fileName as the program writes its own files: into
// a fresh file beside it, flushed to the disk and renamed over it, so that
// a failure leaves the old file or none, never part of the export. Raises
// ExportFailed with a German message when it cannot.
void WriteExport(const std::string& fileName, const std::string& text);

class ExportFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zwirnel
