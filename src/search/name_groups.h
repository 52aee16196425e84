#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "huge_page_allocator.h"
#include "string_index.h"

namespace zwirnel {

// The entries of a file list grouped by name: two entries belong to one
// group when the matching keys of their names are equal. Groups come in the
// order of their first member; members in file-list order.
//
// Entries are grouped as they are added, so the keys are made while the
// scan still waits for the file system; Finish then places the members of
// all groups in one array, group after group, so that a walk over them
// reads memory in order rather than from link to link.
//
// An entry is grouped a few entries after it is added: meanwhile its key's
// place in the index is fetched from memory, which would otherwise keep
// each look-up waiting.
class NameGroups {
 public:
  struct Group {
    uint32_t start;  // where the group's members begin in Members()
    uint32_t size;
  };

  NameGroups() = default;
  NameGroups(const NameGroups&) = delete;
  NameGroups& operator=(const NameGroups&) = delete;
  NameGroups(NameGroups&&) = default;
  NameGroups& operator=(NameGroups&&) = default;

  // Groups the next entry of the file list, whose name part is name.
  void Add(std::string_view name);

  // Tells told of each entry found to share its key with another, as it is
  // grouped: a group's first entry when its second comes, then each that
  // follows, each once, until told returns false. The entries still waiting
  // when Finish comes are not told. Set it before the first Add; empty, it
  // tells nothing more.
  void TellMembers(std::function<bool(uint32_t entry)> told);

  // Groups the entries still waiting and places the members; nothing is
  // added after it.
  void Finish();

  const LargeVector<Group>& Groups() const { return groups_; }

  // The file-list entries of every group, group after group.
  const LargeVector<uint32_t>& Members() const { return members_; }

  // The first member of a group.
  uint32_t First(const Group& group) const { return members_[group.start]; }

  // Lets go of the room to spare in the groups once finished.
  void ShrinkToFit() { groups_.shrink_to_fit(); }

  // The memory the groups hold once finished, in bytes.
  size_t BytesHeld() const { return groups_.capacity() * sizeof(Group) + members_.capacity() * sizeof(uint32_t); }

 private:
  // A key made and fetched ahead, not grouped yet.
  struct WaitingKey {
    std::string key;
    uint32_t hash = 0;
  };
  // How many entries wait at most, and after how many more each one's
  // string is fetched once its slot is (StringIndex's stages).
  static constexpr size_t kMostWaiting = 16;
  static constexpr size_t kStringStage = 8;

  // The key added age entries before the last one.
  WaitingKey& Waiting(size_t age) { return waiting_[(firstWaiting_ + waitingCount_ - 1 - age) % kMostWaiting]; }
  void GroupOldestWaiting();
  void TellIfMember(uint32_t group, bool isNew, uint32_t entry);
  void Tell(uint32_t entry);

  std::array<WaitingKey, kMostWaiting> waiting_;
  size_t firstWaiting_ = 0;
  size_t waitingCount_ = 0;
  StringIndex groupOfKey_;
  LargeVector<uint32_t> groupOf_;  // of each entry added
  LargeVector<Group> groups_;
  LargeVector<uint32_t> members_;
  std::function<bool(uint32_t)> told_;
  // While members are told: each group's first entry until its second
  // came, kToldAlready after.
  static constexpr uint32_t kToldAlready = UINT32_MAX;
  LargeVector<uint32_t> firstUntold_;
};

}  // namespace zwirnel
