#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/files/file_facts.h"
#include "result_groups.h"

namespace zwirnel {

// What is learnt of the members of a search's groups after the search, by
// member: their facts as looked up, and after a comparison the number of
// their content in their group. A member costs 29 bytes here.
class ResultDetails {
 public:
  static constexpr int32_t kNotCompared = -2;
  static constexpr int32_t kUnreadable = -1;

  explicit ResultDetails(size_t members)
      : facts_(members), factsState_(members, FactsState::kUnknown), content_(members, kNotCompared) {}

  // Whether the facts were looked up, and what was found: nothing for a
  // file gone or not to be looked at.
  bool FactsKnown(size_t member) const { return factsState_[member] != FactsState::kUnknown; }
  std::optional<FileFacts> Facts(size_t member) const;
  void SetFacts(size_t member, const std::optional<FileFacts>& facts);

  // The bytes held in memory.
  size_t BytesHeld() const {
    return facts_.capacity() * sizeof(FileFacts) + factsState_.capacity() + content_.capacity() * sizeof(int32_t);
  }

  // The member's content class, kUnreadable, or kNotCompared.
  int32_t Content(size_t member) const { return content_[member]; }
  void SetContent(size_t member, std::optional<uint32_t> content);
  bool Compared(const ResultGroups& groups, size_t group) const {
    return content_[groups.FirstMember(group)] != kNotCompared;
  }

  // The bytes of the group's members whose size is known, and of those
  // beyond its first known one: the room its further copies take.
  int64_t GroupBytes(const ResultGroups& groups, size_t group) const;
  int64_t CopyBytes(const ResultGroups& groups, size_t group) const;
  // The size of the group's largest member known, -1 when none is.
  int64_t LargestMember(const ResultGroups& groups, size_t group) const;

 private:
  enum class FactsState : uint8_t { kUnknown, kGone, kKnown };

  std::vector<FileFacts> facts_;
  std::vector<FactsState> factsState_;
  std::vector<int32_t> content_;
};

}  // namespace zwirnel
