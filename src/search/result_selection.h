#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "result_details.h"
#include "result_groups.h"

namespace zwirnel {

// The rules of "Auswählen", applied to the groups shown.
enum class SelectionRule {
  kAllButFirst,    // all but the first member still there (the report's number 0 where it is)
  kAllButNewest,   // all but the one changed last
  kAllButOldest,   // all but the one changed first
  kAllButLargest,  // all but the largest
  kInvert,         // the others
  kNone,           // none
};

// Which members of a search's groups the user chose to act on. Only a
// member whose facts were looked up and found can be chosen: the others
// are gone or not known yet. Where a rule keeps one member of a group,
// among equals it keeps the one with the lowest number.
class ResultSelection {
 public:
  explicit ResultSelection(size_t members = 0) : chosen_(members, false) {}

  bool Chosen(size_t member) const { return chosen_[member]; }
  // Chooses the member, or lets it go; a member that cannot be chosen stays
  // unchosen.
  void Set(const ResultDetails& details, size_t member, bool chosen);

  // Replaces the choice in the groups shown by the rule's.
  void Apply(SelectionRule rule, const ResultGroups& groups, const ResultDetails& details,
             const std::vector<uint32_t>& shown);
  // Replaces the choice in the groups shown by the members below folder
  // (a path; a final "/" may be left off).
  void ChooseBelow(const std::string& folder, const ResultGroups& groups, const ResultDetails& details,
                   const std::vector<uint32_t>& shown);

  // The members chosen, in the report's order, and their bytes.
  std::vector<size_t> Members() const;
  int64_t Bytes(const ResultDetails& details) const;

 private:
  void ApplyKeepingOne(SelectionRule rule, const ResultGroups& groups, const ResultDetails& details, size_t group);

  std::vector<bool> chosen_;
};

}  // namespace zwirnel
